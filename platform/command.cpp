#include "platform/command.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

namespace platform {
namespace {

// An empty value removes the variable on Windows, so "unset" is one call
// on both systems.
void setVariable(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
    (void)_putenv_s(name.c_str(), value ? value->c_str() : "");
#else
    if (value)
        (void)setenv(name.c_str(), value->c_str(), 1);
    else
        (void)unsetenv(name.c_str());
#endif
}

} // namespace

void runCommand(const std::string& commandLine, std::span<const EnvironmentSetting> environment) {
    std::vector<std::optional<std::string>> before;
    for (const EnvironmentSetting& setting : environment) {
        const char* old = std::getenv(setting.name.c_str());
        before.push_back(old ? std::optional<std::string>(old) : std::nullopt);
        setVariable(setting.name, setting.value);
    }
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
    for (std::size_t i = environment.size(); i-- > 0;)
        setVariable(environment[i].name, before[i]);
}

} // namespace platform
