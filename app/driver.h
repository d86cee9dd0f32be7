#pragma once

#include <span>
#include <string>
#include <string_view>

struct Console;

// The whole run: banner, the two files, the three phases, the report and the
// final pause. Returns the exit status: 0 after success, 1 after a failure.
int runInserter(std::span<const std::string_view> arguments, const Console& console);

// Asks for a file name. A name that does not say where it lies is taken
// from the working folder (".\" is put in front of it).
std::string readFileName(std::string_view prompt, const Console& console);
