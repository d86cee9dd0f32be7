#pragma once

#include <string>

namespace platform {

// Runs a command line in the system's command interpreter and waits for it.
// As on Windows, a program named first is looked for in the working folder
// before the search path. The exit status is not the caller's business.
void runCommand(const std::string& commandLine);

} // namespace platform
