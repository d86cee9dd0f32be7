// Helpers shared by the assembler's tests: files in memory and hex text.
#pragma once

#include "asm/trasm.h"
#include "core/text.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trasm::test {

// Source files held in memory, by name; the name is the identity.
class MemoryReader final : public FileReader {
  public:
    std::map<std::string, std::string> files;
    std::optional<File> read(const std::string& path) override {
        const auto at = files.find(path);
        if (at == files.end())
            return std::nullopt;
        return File{path, at->second};
    }
};

// Assembles `source` as "t.asm", with `others` readable beside it.
inline Result assembleText(std::string_view source,
                           const std::map<std::string, std::string>& others = {},
                           bool listing = false) {
    MemoryReader reader;
    reader.files = others;
    reader.files["t.asm"] = std::string(source);
    Options options;
    options.listing = listing;
    return assemble("t.asm", reader, options);
}

// The .asm files directly in a folder, by name without the extension and
// sorted: a table-driven test's cases, one per file.
inline std::vector<std::string> asmFileStems(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".asm")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string hex(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    for (const std::uint8_t b : bytes) {
        if (!out.empty())
            out += ' ';
        out += hexUpper(b, 2);
    }
    return out;
}

} // namespace trasm::test
