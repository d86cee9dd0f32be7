#pragma once

// Tests that boot a ROM on the emulator core. Where the core is not
// installed they skip, saying so; in CI (CI=true) a missing core fails them,
// so that they can never pass there by skipping.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace e2e {

// The core vesmark-boot loads when no --core is given.
inline std::string defaultEmulatorCore() {
    return VESMARK_DEFAULT_CORE;
}

inline bool runningInCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string_view(ci) == "true";
}

} // namespace e2e

// At the start of a test (or SetUp) that needs the core.
#define VESMARK_REQUIRE_EMULATOR_CORE()                                                            \
    do {                                                                                           \
        if (!std::filesystem::exists(::e2e::defaultEmulatorCore())) {                              \
            if (::e2e::runningInCi())                                                              \
                FAIL() << "the SNES core " << ::e2e::defaultEmulatorCore()                         \
                       << " is missing, and CI=true: install it (scripts/core.sh)";                \
            GTEST_SKIP() << "SKIPPED, NOT TESTED: the SNES core " << ::e2e::defaultEmulatorCore()  \
                         << " is not installed (scripts/core.sh installs it)";                     \
        }                                                                                          \
    } while (false)
