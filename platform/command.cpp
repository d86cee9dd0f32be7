#include "platform/command.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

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

#ifdef _WIN32
// Ctrl-C reaches every program of the console; while the command runs, this
// one leaves it to the command and learns of it from its exit code.
BOOL WINAPI leaveToTheCommand(DWORD event) {
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}

// system() gives cmd.exe's exit code, which is the command's own. A program
// that Ctrl-C ended exits with STATUS_CONTROL_C_EXIT.
CommandResult run(const std::string& commandLine) {
    constexpr unsigned kControlCExit = 0xC000013A;
    SetConsoleCtrlHandler(leaveToTheCommand, TRUE);
    const int status = std::system(commandLine.c_str());
    SetConsoleCtrlHandler(leaveToTheCommand, FALSE);
    if (static_cast<unsigned>(status) == kControlCExit)
        return {SIGINT, status};
    return {std::nullopt, status};
}
#else
CommandResult run(const std::string& commandLine) {
    // cmd.exe finds "trasm.exe" in the working folder; sh only on the path.
    const auto end = commandLine.find(' ');
    const std::string program = commandLine.substr(0, end);
    std::error_code ignored;
    const bool local = program.find('/') == std::string::npos &&
                       std::filesystem::is_regular_file(program, ignored);
    const std::string line = local ? "./" + commandLine : commandLine;
    // system() holds Ctrl-C off this process while the command runs; the
    // wait status tells whether it reached the command.
    const int status = std::system(line.c_str());
    if (status == -1)
        return {std::nullopt, 127};
    if (WIFSIGNALED(status))
        return {WTERMSIG(status), 0};
    const int code = WEXITSTATUS(status);
    // sh reports a command that a signal ended as 128 + the signal's number.
    if (code > 128 && code - 128 < NSIG)
        return {code - 128, 0};
    return {std::nullopt, code};
}
#endif

} // namespace

CommandResult runCommand(const std::string& commandLine,
                         std::span<const EnvironmentSetting> environment) {
    std::vector<std::optional<std::string>> before;
    for (const EnvironmentSetting& setting : environment) {
        const char* old = std::getenv(setting.name.c_str());
        before.push_back(old ? std::optional<std::string>(old) : std::nullopt);
        setVariable(setting.name, setting.value);
    }
    std::fflush(nullptr); // our own output must come before the child's
    const CommandResult result = run(commandLine);
    for (std::size_t i = environment.size(); i-- > 0;)
        setVariable(environment[i].name, before[i]);
    return result;
}

} // namespace platform
