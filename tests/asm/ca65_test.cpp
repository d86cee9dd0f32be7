// cc65's ca65 and ld65 as an independent oracle: the same instructions
// written in each assembler's syntax must give the same bytes.
#include "bank_source.h"
#include "support.h"

#include "asm/opcodes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>

namespace trasm::test {
namespace {

namespace fs = std::filesystem;

bool haveCa65() {
    return std::system("command -v ca65 >/dev/null 2>&1 && command -v ld65 >/dev/null 2>&1") == 0;
}

// Assembles a ca65 program placed at $8000; nothing when it fails.
std::optional<std::vector<std::uint8_t>> ca65(const std::string& source) {
    std::random_device random;
    const fs::path dir = fs::temp_directory_path() / ("trasm-ca65-" + std::to_string(random()));
    fs::create_directories(dir);
    std::ofstream(dir / "t.s") << source;
    std::ofstream(dir / "t.cfg") << kLd65Config;
    const std::string command =
        "cd '" + dir.string() +
        "' && ca65 -o t.o t.s 2>err.txt && ld65 -C t.cfg -o t.bin t.o 2>>err.txt";
    std::optional<std::vector<std::uint8_t>> bytes;
    if (std::system(command.c_str()) == 0) {
        std::ifstream in(dir / "t.bin", std::ios::binary);
        bytes = std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    } else {
        std::ifstream in(dir / "err.txt");
        ADD_FAILURE() << "ca65 failed:\n" << std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return bytes;
}

struct Operand {
    std::string ours;
    std::string theirs;
};

// One operand per mode, in each syntax; ca65 needs z:, a:, f: to force a size.
const std::map<Mode, Operand> kOperands = {
    {Mode::Implied, {"", ""}},
    {Mode::Accumulator, {"A", "a"}},
    // REP and SEP: flags other than the widths, so that the immediates that
    // follow them mean the sizes they are written with.
    {Mode::ImmediateByte, {"#$C3", "#$C3"}},
    {Mode::Signature, {"#$12", "$12"}},
    {Mode::Direct, {"$12", "z:$12"}},
    {Mode::DirectX, {"$12,x", "z:$12,x"}},
    {Mode::DirectY, {"$12,y", "z:$12,y"}},
    {Mode::Absolute, {"$1234", "a:$1234"}},
    {Mode::AbsoluteX, {"$1234,x", "a:$1234,x"}},
    {Mode::AbsoluteY, {"$1234,y", "a:$1234,y"}},
    {Mode::Long, {"$123456", "f:$123456"}},
    {Mode::LongX, {"$123456,x", "f:$123456,x"}},
    {Mode::DirectIndirect, {"($12)", "($12)"}},
    {Mode::DirectXIndirect, {"($12,x)", "($12,x)"}},
    {Mode::DirectIndirectY, {"($12),y", "($12),y"}},
    {Mode::DirectIndirectLong, {"[$12]", "[$12]"}},
    {Mode::DirectIndirectLongY, {"[$12],y", "[$12],y"}},
    {Mode::StackRelative, {"$12,s", "$12,s"}},
    {Mode::StackRelativeIndirectY, {"($12,s),y", "($12,s),y"}},
    {Mode::AbsoluteIndirect, {"($1234)", "($1234)"}},
    {Mode::AbsoluteXIndirect, {"($1234,x)", "($1234,x)"}},
    {Mode::AbsoluteIndirectLong, {"[$1234]", "[$1234]"}},
    {Mode::Relative, {"*+$12", "*+$12"}},
    {Mode::RelativeLong, {"*+$1234", "*+$1234"}},
    {Mode::BlockMove, {"$01,$02", "#$01,#$02"}},
};

TEST(Ca65CrossCheck, EveryOpcodeEncodesAsCa65EncodesIt) {
    if (!haveCa65())
        GTEST_SKIP() << "ca65 and ld65 (package cc65) are not installed";
    std::string ours = "\torg $008000\n";
    std::string theirs = ".p816\n.smart -\n";
    std::set<int> seen;
    for (const OpcodeRow& row : opcodeRows()) {
        if (!seen.insert(row.opcode).second)
            continue; // a second spelling of an opcode already written
        const std::string mnemonic(row.mnemonic);
        if (row.mode == Mode::Immediate) {
            ours += "\t" + mnemonic + " #$12\n\t" + mnemonic + " #$1234\n";
            theirs += ".a8\n.i8\n\t" + mnemonic + " #$12\n.a16\n.i16\n\t" + mnemonic + " #$1234\n";
            continue;
        }
        const Operand& operand = kOperands.at(row.mode);
        ours += "\t" + mnemonic + " " + operand.ours + "\n";
        theirs += "\t" + mnemonic + " " + operand.theirs + "\n";
    }
    ASSERT_EQ(seen.size(), 256u);
    const Result result = assembleText(ours, {}, true);
    ASSERT_EQ(renderReport(result), "");
    const auto expected = ca65(theirs);
    ASSERT_TRUE(expected);
    // Line by line, so that a mismatch names its instruction.
    std::string diff;
    for (const ListingEntry& e : result.listing) {
        if (e.offset + e.length > expected->size()) {
            diff += e.text + ": past the end of ca65's output\n";
            break;
        }
        const std::string a =
            hex({result.bytes.begin() + e.offset, result.bytes.begin() + e.offset + e.length});
        const std::string b =
            hex({expected->begin() + e.offset, expected->begin() + e.offset + e.length});
        if (a != b)
            diff += e.text + ": trasm " + a + ", ca65 " + b + "\n";
    }
    EXPECT_EQ(diff, "");
    EXPECT_EQ(result.bytes.size(), expected->size());
}

TEST(Ca65CrossCheck, AGeneratedBankOfCodeAndDataGivesTheSameBytes) {
    if (!haveCa65())
        GTEST_SKIP() << "ca65 and ld65 (package cc65) are not installed";
    for (const std::uint32_t seed : {1u, 2024u}) {
        const BankSources sources = BankGenerator(seed).generate(28 * 1024);
        const Result result = assembleText(sources.trasm);
        ASSERT_EQ(renderReport(result), "") << "seed " << seed;
        EXPECT_EQ(result.bytes.size(), sources.bytes) << "seed " << seed;
        const auto expected = ca65(sources.ca65);
        ASSERT_TRUE(expected);
        ASSERT_EQ(result.bytes.size(), expected->size()) << "seed " << seed;
        const auto mismatch =
            std::mismatch(result.bytes.begin(), result.bytes.end(), expected->begin());
        EXPECT_TRUE(mismatch.first == result.bytes.end())
            << "seed " << seed << ": first difference at $" << std::hex
            << 0x8000 + (mismatch.first - result.bytes.begin());
    }
}

} // namespace
} // namespace trasm::test
