#pragma once

// The bundled demo's working folder, as the build makes it, and the golden
// files of what programs print for it.

#include "e2e.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace e2e {

inline std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void copyDemo(const Workdir& dir) {
    namespace fs = std::filesystem;
    const fs::path demo = VESMARK_DEMO_DIR;
    for (const auto& item : fs::recursive_directory_iterator(demo)) {
        if (item.is_regular_file())
            dir.write(fs::relative(item.path(), demo).generic_string(), slurp(item.path()));
    }
}

inline std::string golden(const char* name) {
    return slurp(std::filesystem::path(VESMARK_GOLDEN_DIR) / name);
}

} // namespace e2e
