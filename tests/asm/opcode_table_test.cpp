// The encoder's table against the W65C816S data sheet's opcode matrix,
// written out here on its own: all 256 opcodes, their mnemonic, addressing
// mode and length in bytes (8-bit immediates, as the sheet counts them).
#include "asm/opcodes.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace trasm {
namespace {

// Row n holds opcodes $n0 to $nF as "MNEMONIC mode length".
// Modes: i implied, A accumulator, # immediate, s signature byte, d direct,
// a absolute, al absolute long, r and rl relative, xyc block move.
constexpr std::array<std::string_view, 16> kDataSheet = {
    "BRK s 2|ORA (d,x) 2|COP s 2|ORA d,s 2|TSB d 2|ORA d 2|ASL d 2|ORA [d] 2|"
    "PHP i 1|ORA # 2|ASL A 1|PHD i 1|TSB a 3|ORA a 3|ASL a 3|ORA al 4",
    "BPL r 2|ORA (d),y 2|ORA (d) 2|ORA (d,s),y 2|TRB d 2|ORA d,x 2|ASL d,x 2|ORA [d],y 2|"
    "CLC i 1|ORA a,y 3|INC A 1|TCS i 1|TRB a 3|ORA a,x 3|ASL a,x 3|ORA al,x 4",
    "JSR a 3|AND (d,x) 2|JSL al 4|AND d,s 2|BIT d 2|AND d 2|ROL d 2|AND [d] 2|"
    "PLP i 1|AND # 2|ROL A 1|PLD i 1|BIT a 3|AND a 3|ROL a 3|AND al 4",
    "BMI r 2|AND (d),y 2|AND (d) 2|AND (d,s),y 2|BIT d,x 2|AND d,x 2|ROL d,x 2|AND [d],y 2|"
    "SEC i 1|AND a,y 3|DEC A 1|TSC i 1|BIT a,x 3|AND a,x 3|ROL a,x 3|AND al,x 4",
    "RTI i 1|EOR (d,x) 2|WDM s 2|EOR d,s 2|MVP xyc 3|EOR d 2|LSR d 2|EOR [d] 2|"
    "PHA i 1|EOR # 2|LSR A 1|PHK i 1|JMP a 3|EOR a 3|LSR a 3|EOR al 4",
    "BVC r 2|EOR (d),y 2|EOR (d) 2|EOR (d,s),y 2|MVN xyc 3|EOR d,x 2|LSR d,x 2|EOR [d],y 2|"
    "CLI i 1|EOR a,y 3|PHY i 1|TCD i 1|JML al 4|EOR a,x 3|LSR a,x 3|EOR al,x 4",
    "RTS i 1|ADC (d,x) 2|PER rl 3|ADC d,s 2|STZ d 2|ADC d 2|ROR d 2|ADC [d] 2|"
    "PLA i 1|ADC # 2|ROR A 1|RTL i 1|JMP (a) 3|ADC a 3|ROR a 3|ADC al 4",
    "BVS r 2|ADC (d),y 2|ADC (d) 2|ADC (d,s),y 2|STZ d,x 2|ADC d,x 2|ROR d,x 2|ADC [d],y 2|"
    "SEI i 1|ADC a,y 3|PLY i 1|TDC i 1|JMP (a,x) 3|ADC a,x 3|ROR a,x 3|ADC al,x 4",
    "BRA r 2|STA (d,x) 2|BRL rl 3|STA d,s 2|STY d 2|STA d 2|STX d 2|STA [d] 2|"
    "DEY i 1|BIT # 2|TXA i 1|PHB i 1|STY a 3|STA a 3|STX a 3|STA al 4",
    "BCC r 2|STA (d),y 2|STA (d) 2|STA (d,s),y 2|STY d,x 2|STA d,x 2|STX d,y 2|STA [d],y 2|"
    "TYA i 1|STA a,y 3|TXS i 1|TXY i 1|STZ a 3|STA a,x 3|STZ a,x 3|STA al,x 4",
    "LDY # 2|LDA (d,x) 2|LDX # 2|LDA d,s 2|LDY d 2|LDA d 2|LDX d 2|LDA [d] 2|"
    "TAY i 1|LDA # 2|TAX i 1|PLB i 1|LDY a 3|LDA a 3|LDX a 3|LDA al 4",
    "BCS r 2|LDA (d),y 2|LDA (d) 2|LDA (d,s),y 2|LDY d,x 2|LDA d,x 2|LDX d,y 2|LDA [d],y 2|"
    "CLV i 1|LDA a,y 3|TSX i 1|TYX i 1|LDY a,x 3|LDA a,x 3|LDX a,y 3|LDA al,x 4",
    "CPY # 2|CMP (d,x) 2|REP # 2|CMP d,s 2|CPY d 2|CMP d 2|DEC d 2|CMP [d] 2|"
    "INY i 1|CMP # 2|DEX i 1|WAI i 1|CPY a 3|CMP a 3|DEC a 3|CMP al 4",
    "BNE r 2|CMP (d),y 2|CMP (d) 2|CMP (d,s),y 2|PEI (d) 2|CMP d,x 2|DEC d,x 2|CMP [d],y 2|"
    "CLD i 1|CMP a,y 3|PHX i 1|STP i 1|JML [a] 3|CMP a,x 3|DEC a,x 3|CMP al,x 4",
    "CPX # 2|SBC (d,x) 2|SEP # 2|SBC d,s 2|CPX d 2|SBC d 2|INC d 2|SBC [d] 2|"
    "INX i 1|SBC # 2|NOP i 1|XBA i 1|CPX a 3|SBC a 3|INC a 3|SBC al 4",
    "BEQ r 2|SBC (d),y 2|SBC (d) 2|SBC (d,s),y 2|PEA a 3|SBC d,x 2|INC d,x 2|SBC [d],y 2|"
    "SED i 1|SBC a,y 3|PLX i 1|XCE i 1|JSR (a,x) 3|SBC a,x 3|INC a,x 3|SBC al,x 4",
};

struct SheetEntry {
    std::string mnemonic;
    std::string mode;
    int length;
};

std::array<SheetEntry, 256> dataSheet() {
    std::array<SheetEntry, 256> entries;
    for (std::size_t row = 0; row < 16; ++row) {
        std::istringstream cells{std::string(kDataSheet[row])};
        std::string cell;
        std::size_t column = 0;
        while (std::getline(cells, cell, '|')) {
            std::istringstream words(cell);
            SheetEntry& e = entries.at(row * 16 + column++);
            words >> e.mnemonic >> e.mode >> e.length;
        }
        EXPECT_EQ(column, 16u) << "data sheet row " << row;
    }
    return entries;
}

// The sheet's notation for each of the encoder's modes.
std::string notation(Mode mode) {
    static const std::map<Mode, std::string> kNotation = {
        {Mode::Implied, "i"},
        {Mode::Accumulator, "A"},
        {Mode::Immediate, "#"},
        {Mode::ImmediateByte, "#"},
        {Mode::Signature, "s"},
        {Mode::Direct, "d"},
        {Mode::DirectX, "d,x"},
        {Mode::DirectY, "d,y"},
        {Mode::Absolute, "a"},
        {Mode::AbsoluteX, "a,x"},
        {Mode::AbsoluteY, "a,y"},
        {Mode::Long, "al"},
        {Mode::LongX, "al,x"},
        {Mode::DirectIndirect, "(d)"},
        {Mode::DirectXIndirect, "(d,x)"},
        {Mode::DirectIndirectY, "(d),y"},
        {Mode::DirectIndirectLong, "[d]"},
        {Mode::DirectIndirectLongY, "[d],y"},
        {Mode::StackRelative, "d,s"},
        {Mode::StackRelativeIndirectY, "(d,s),y"},
        {Mode::AbsoluteIndirect, "(a)"},
        {Mode::AbsoluteXIndirect, "(a,x)"},
        {Mode::AbsoluteIndirectLong, "[a]"},
        {Mode::Relative, "r"},
        {Mode::RelativeLong, "rl"},
        {Mode::BlockMove, "xyc"},
    };
    return kNotation.at(mode);
}

// Second spellings the encoder accepts on purpose: name, sheet mode, opcode.
const std::set<std::tuple<std::string, std::string, int>> kAliases = {
    {"JMP", "al", 0x5C}, {"JMP", "[a]", 0xDC}, {"JML", "(a)", 0xDC}, {"JSR", "al", 0x22},
    {"BLT", "r", 0x90},  {"BGE", "r", 0xB0},   {"INA", "i", 0x1A},   {"DEA", "i", 0x3A},
    {"TAS", "i", 0x1B},  {"TSA", "i", 0x3B},   {"TAD", "i", 0x5B},   {"TDA", "i", 0x7B},
    {"SWA", "i", 0xEB},
};

TEST(OpcodeTable, EveryOpcodeOfTheDataSheetIsEncodedWithItsModeAndLength) {
    const auto sheet = dataSheet();
    for (int op = 0; op < 256; ++op) {
        const SheetEntry& e = sheet[static_cast<std::size_t>(op)];
        const auto id = InstructionSet::find(e.mnemonic);
        ASSERT_TRUE(id) << e.mnemonic;
        bool found = false;
        for (std::size_t m = 0; m < kModeCount; ++m) {
            const auto mode = static_cast<Mode>(m);
            if (notation(mode) != e.mode || InstructionSet::opcode(*id, mode) != op)
                continue;
            found = true;
            EXPECT_EQ(1 + operandBytes(mode), e.length) << e.mnemonic << " " << e.mode;
        }
        EXPECT_TRUE(found) << "opcode $" << std::hex << op << ": " << e.mnemonic << " " << e.mode;
    }
}

TEST(OpcodeTable, EveryRowIsTheDataSheetsOrAKnownAlias) {
    const auto sheet = dataSheet();
    std::set<std::tuple<std::string, std::string, int>> aliases;
    for (const OpcodeRow& row : opcodeRows()) {
        const SheetEntry& e = sheet[row.opcode];
        const std::string mode = notation(row.mode);
        if (e.mnemonic == row.mnemonic && e.mode == mode)
            continue;
        aliases.emplace(std::string(row.mnemonic), mode, row.opcode);
        EXPECT_EQ(1 + operandBytes(row.mode), e.length) << row.mnemonic << " " << mode;
    }
    EXPECT_EQ(aliases, kAliases);
}

TEST(OpcodeTable, MnemonicsAreFoundInAnyCase) {
    EXPECT_EQ(InstructionSet::find("lda"), InstructionSet::find("LDA"));
    EXPECT_EQ(InstructionSet::find("LdA"), InstructionSet::find("LDA"));
    EXPECT_FALSE(InstructionSet::find("LDQ"));
    EXPECT_FALSE(InstructionSet::find("LDAX"));
}

} // namespace
} // namespace trasm
