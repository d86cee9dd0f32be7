#pragma once

#include <span>
#include <string>

namespace platform {

struct EnvironmentSetting {
    std::string name;
    std::string value;
};

// Runs a command line in the system's command interpreter and waits for it.
// As on Windows, a program named first is looked for in the working folder
// before the search path. The exit status is not the caller's business.
// The settings are in the environment of the command and of what it starts,
// for this command only: afterwards our own environment is as it was.
void runCommand(const std::string& commandLine,
                std::span<const EnvironmentSetting> environment = {});

} // namespace platform
