#pragma once

#include "core/version.h"

#include <iostream>
#include <optional>
#include <string_view>

// The options every build tool here answers alike: --help (-h) prints the
// usage and --version the version. Any other word that starts with '-' is
// refused, so that a mistyped option never becomes the name of a file the
// tool writes. Returns the exit status when the command line ends here.
inline std::optional<int> answerCommonOptions(std::string_view tool, std::string_view usage,
                                              int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << usage;
            return 0;
        }
        if (arg == "--version") {
            std::cout << tool << ' ' << kVersion << '\n';
            return 0;
        }
        if (arg.starts_with('-')) {
            std::cerr << tool << ": unknown option '" << arg
                      << "' (a file whose name starts with '-' is named ./" << arg << ")\n"
                      << usage;
            return 2;
        }
    }
    return std::nullopt;
}
