#pragma once

#include <string>

// The one failure type of the inserter: the complete text shown to the user.
// Thrown by value anywhere, caught only by the driver.
struct Error {
    std::string message;
};
