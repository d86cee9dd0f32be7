#include "platform/command.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace platform {

void runCommand(const std::string& commandLine) {
    std::fflush(nullptr); // our own output must come before the child's
#ifdef _WIN32
    (void)std::system(commandLine.c_str());
#else
    // cmd.exe finds "trasm.exe" in the working folder; sh only on the path.
    const auto end = commandLine.find(' ');
    const std::string program = commandLine.substr(0, end);
    std::error_code ignored;
    const bool local = program.find('/') == std::string::npos &&
                       std::filesystem::is_regular_file(program, ignored);
    const std::string line = local ? "./" + commandLine : commandLine;
    (void)std::system(line.c_str());
#endif
}

} // namespace platform
