#include "boot/cli.h"

#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return boot::runBoot(arguments, VESMARK_DEFAULT_CORE, std::cout, std::cerr);
}
