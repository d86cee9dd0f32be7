// Runs every .asm file in cases/: each line's bytes must equal what its
// ";=" comment states (no comment: no bytes), with a hex diff on mismatch.
#include "support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace trasm::test {
namespace {

std::string expectedBytes(std::string_view line) {
    const std::size_t mark = line.find(";=");
    if (mark == std::string_view::npos)
        return "";
    std::istringstream words{std::string(line.substr(mark + 2))};
    std::string out, word;
    while (words >> word)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

class CaseFile : public testing::TestWithParam<std::string> {};

TEST_P(CaseFile, EveryLineGivesTheBytesItsCommentStates) {
    const std::string name = GetParam() + ".asm";
    std::ifstream in(std::filesystem::path(ASM_CASES_DIR) / name, std::ios::binary);
    MemoryReader reader;
    reader.files[name] = std::string(std::istreambuf_iterator<char>(in), {});
    Options options;
    options.listing = true;
    const Result result = assemble(name, reader, options);
    EXPECT_EQ(renderReport(result), "");

    std::string diff;
    std::size_t total = 0;
    for (std::size_t i = 0; i < result.listing.size(); ++i) {
        const ListingEntry& e = result.listing[i];
        const std::string expected = expectedBytes(e.text);
        const std::string actual =
            hex({result.bytes.begin() + e.offset, result.bytes.begin() + e.offset + e.length});
        total += e.length;
        if (expected != actual)
            diff += name + ":" + std::to_string(i + 1) + ": " + e.text +
                    "\n  expected: " + expected + "\n  actual:   " + actual + "\n";
    }
    EXPECT_EQ(diff, "");
    EXPECT_EQ(total, result.bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, CaseFile, testing::ValuesIn(asmFileStems(ASM_CASES_DIR)),
                         [](const auto& param) { return param.param; });

} // namespace
} // namespace trasm::test
