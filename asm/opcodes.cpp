/*
 * Holds the 65816 opcode rows and, at compile time, regroups them into a sorted list of distinct
 * mnemonics with a per-mode opcode grid and a parallel array of packed three-letter keys. find
 * turns a name into an index into those sorted names, opcode reads the grid at that index and a
 * mode, and name gives the stored spelling back. The build steps run in constant evaluation, so a
 * repeated mnemonic x mode pair or a name that is not three letters reaches a throw there and the
 * build fails. kModes supplies each mode's operand size and display name and is indexed by the
 * Mode's value.
 */
#include "asm/opcodes.h"

#include "core/text.h"

#include <algorithm>

namespace trasm {
namespace {

using M = Mode;

// One row per mnemonic x addressing mode, opcodes as the W65C816S data sheet
// gives them. The rows after "aliases" name opcodes a second time under the
// spellings users of other 65816 assemblers expect.
constexpr OpcodeRow kRows[] = {
    {"ADC", M::DirectXIndirect, 0x61},
    {"ADC", M::StackRelative, 0x63},
    {"ADC", M::Direct, 0x65},
    {"ADC", M::DirectIndirectLong, 0x67},
    {"ADC", M::Immediate, 0x69},
    {"ADC", M::Absolute, 0x6D},
    {"ADC", M::Long, 0x6F},
    {"ADC", M::DirectIndirectY, 0x71},
    {"ADC", M::DirectIndirect, 0x72},
    {"ADC", M::StackRelativeIndirectY, 0x73},
    {"ADC", M::DirectX, 0x75},
    {"ADC", M::DirectIndirectLongY, 0x77},
    {"ADC", M::AbsoluteY, 0x79},
    {"ADC", M::AbsoluteX, 0x7D},
    {"ADC", M::LongX, 0x7F},

    {"AND", M::DirectXIndirect, 0x21},
    {"AND", M::StackRelative, 0x23},
    {"AND", M::Direct, 0x25},
    {"AND", M::DirectIndirectLong, 0x27},
    {"AND", M::Immediate, 0x29},
    {"AND", M::Absolute, 0x2D},
    {"AND", M::Long, 0x2F},
    {"AND", M::DirectIndirectY, 0x31},
    {"AND", M::DirectIndirect, 0x32},
    {"AND", M::StackRelativeIndirectY, 0x33},
    {"AND", M::DirectX, 0x35},
    {"AND", M::DirectIndirectLongY, 0x37},
    {"AND", M::AbsoluteY, 0x39},
    {"AND", M::AbsoluteX, 0x3D},
    {"AND", M::LongX, 0x3F},

    {"ASL", M::Direct, 0x06},
    {"ASL", M::Accumulator, 0x0A},
    {"ASL", M::Absolute, 0x0E},
    {"ASL", M::DirectX, 0x16},
    {"ASL", M::AbsoluteX, 0x1E},

    {"BCC", M::Relative, 0x90},
    {"BCS", M::Relative, 0xB0},
    {"BEQ", M::Relative, 0xF0},
    {"BMI", M::Relative, 0x30},
    {"BNE", M::Relative, 0xD0},
    {"BPL", M::Relative, 0x10},
    {"BRA", M::Relative, 0x80},
    {"BRL", M::RelativeLong, 0x82},
    {"BVC", M::Relative, 0x50},
    {"BVS", M::Relative, 0x70},

    {"BIT", M::Direct, 0x24},
    {"BIT", M::Absolute, 0x2C},
    {"BIT", M::DirectX, 0x34},
    {"BIT", M::AbsoluteX, 0x3C},
    {"BIT", M::Immediate, 0x89},

    {"BRK", M::Signature, 0x00},
    {"COP", M::Signature, 0x02},
    {"WDM", M::Signature, 0x42},

    {"CLC", M::Implied, 0x18},
    {"CLD", M::Implied, 0xD8},
    {"CLI", M::Implied, 0x58},
    {"CLV", M::Implied, 0xB8},

    {"CMP", M::DirectXIndirect, 0xC1},
    {"CMP", M::StackRelative, 0xC3},
    {"CMP", M::Direct, 0xC5},
    {"CMP", M::DirectIndirectLong, 0xC7},
    {"CMP", M::Immediate, 0xC9},
    {"CMP", M::Absolute, 0xCD},
    {"CMP", M::Long, 0xCF},
    {"CMP", M::DirectIndirectY, 0xD1},
    {"CMP", M::DirectIndirect, 0xD2},
    {"CMP", M::StackRelativeIndirectY, 0xD3},
    {"CMP", M::DirectX, 0xD5},
    {"CMP", M::DirectIndirectLongY, 0xD7},
    {"CMP", M::AbsoluteY, 0xD9},
    {"CMP", M::AbsoluteX, 0xDD},
    {"CMP", M::LongX, 0xDF},

    {"CPX", M::Immediate, 0xE0},
    {"CPX", M::Direct, 0xE4},
    {"CPX", M::Absolute, 0xEC},
    {"CPY", M::Immediate, 0xC0},
    {"CPY", M::Direct, 0xC4},
    {"CPY", M::Absolute, 0xCC},

    {"DEC", M::Accumulator, 0x3A},
    {"DEC", M::Direct, 0xC6},
    {"DEC", M::Absolute, 0xCE},
    {"DEC", M::DirectX, 0xD6},
    {"DEC", M::AbsoluteX, 0xDE},
    {"DEX", M::Implied, 0xCA},
    {"DEY", M::Implied, 0x88},

    {"EOR", M::DirectXIndirect, 0x41},
    {"EOR", M::StackRelative, 0x43},
    {"EOR", M::Direct, 0x45},
    {"EOR", M::DirectIndirectLong, 0x47},
    {"EOR", M::Immediate, 0x49},
    {"EOR", M::Absolute, 0x4D},
    {"EOR", M::Long, 0x4F},
    {"EOR", M::DirectIndirectY, 0x51},
    {"EOR", M::DirectIndirect, 0x52},
    {"EOR", M::StackRelativeIndirectY, 0x53},
    {"EOR", M::DirectX, 0x55},
    {"EOR", M::DirectIndirectLongY, 0x57},
    {"EOR", M::AbsoluteY, 0x59},
    {"EOR", M::AbsoluteX, 0x5D},
    {"EOR", M::LongX, 0x5F},

    {"INC", M::Accumulator, 0x1A},
    {"INC", M::Direct, 0xE6},
    {"INC", M::Absolute, 0xEE},
    {"INC", M::DirectX, 0xF6},
    {"INC", M::AbsoluteX, 0xFE},
    {"INX", M::Implied, 0xE8},
    {"INY", M::Implied, 0xC8},

    {"JMP", M::Absolute, 0x4C},
    {"JMP", M::AbsoluteIndirect, 0x6C},
    {"JMP", M::AbsoluteXIndirect, 0x7C},
    {"JML", M::Long, 0x5C},
    {"JML", M::AbsoluteIndirectLong, 0xDC},
    {"JSR", M::Absolute, 0x20},
    {"JSR", M::AbsoluteXIndirect, 0xFC},
    {"JSL", M::Long, 0x22},

    {"LDA", M::DirectXIndirect, 0xA1},
    {"LDA", M::StackRelative, 0xA3},
    {"LDA", M::Direct, 0xA5},
    {"LDA", M::DirectIndirectLong, 0xA7},
    {"LDA", M::Immediate, 0xA9},
    {"LDA", M::Absolute, 0xAD},
    {"LDA", M::Long, 0xAF},
    {"LDA", M::DirectIndirectY, 0xB1},
    {"LDA", M::DirectIndirect, 0xB2},
    {"LDA", M::StackRelativeIndirectY, 0xB3},
    {"LDA", M::DirectX, 0xB5},
    {"LDA", M::DirectIndirectLongY, 0xB7},
    {"LDA", M::AbsoluteY, 0xB9},
    {"LDA", M::AbsoluteX, 0xBD},
    {"LDA", M::LongX, 0xBF},

    {"LDX", M::Immediate, 0xA2},
    {"LDX", M::Direct, 0xA6},
    {"LDX", M::Absolute, 0xAE},
    {"LDX", M::DirectY, 0xB6},
    {"LDX", M::AbsoluteY, 0xBE},
    {"LDY", M::Immediate, 0xA0},
    {"LDY", M::Direct, 0xA4},
    {"LDY", M::Absolute, 0xAC},
    {"LDY", M::DirectX, 0xB4},
    {"LDY", M::AbsoluteX, 0xBC},

    {"LSR", M::Direct, 0x46},
    {"LSR", M::Accumulator, 0x4A},
    {"LSR", M::Absolute, 0x4E},
    {"LSR", M::DirectX, 0x56},
    {"LSR", M::AbsoluteX, 0x5E},

    {"MVN", M::BlockMove, 0x54},
    {"MVP", M::BlockMove, 0x44},
    {"NOP", M::Implied, 0xEA},

    {"ORA", M::DirectXIndirect, 0x01},
    {"ORA", M::StackRelative, 0x03},
    {"ORA", M::Direct, 0x05},
    {"ORA", M::DirectIndirectLong, 0x07},
    {"ORA", M::Immediate, 0x09},
    {"ORA", M::Absolute, 0x0D},
    {"ORA", M::Long, 0x0F},
    {"ORA", M::DirectIndirectY, 0x11},
    {"ORA", M::DirectIndirect, 0x12},
    {"ORA", M::StackRelativeIndirectY, 0x13},
    {"ORA", M::DirectX, 0x15},
    {"ORA", M::DirectIndirectLongY, 0x17},
    {"ORA", M::AbsoluteY, 0x19},
    {"ORA", M::AbsoluteX, 0x1D},
    {"ORA", M::LongX, 0x1F},

    {"PEA", M::Absolute, 0xF4},
    {"PEI", M::DirectIndirect, 0xD4},
    {"PER", M::RelativeLong, 0x62},

    {"PHA", M::Implied, 0x48},
    {"PHB", M::Implied, 0x8B},
    {"PHD", M::Implied, 0x0B},
    {"PHK", M::Implied, 0x4B},
    {"PHP", M::Implied, 0x08},
    {"PHX", M::Implied, 0xDA},
    {"PHY", M::Implied, 0x5A},
    {"PLA", M::Implied, 0x68},
    {"PLB", M::Implied, 0xAB},
    {"PLD", M::Implied, 0x2B},
    {"PLP", M::Implied, 0x28},
    {"PLX", M::Implied, 0xFA},
    {"PLY", M::Implied, 0x7A},

    {"REP", M::ImmediateByte, 0xC2},
    {"SEP", M::ImmediateByte, 0xE2},

    {"ROL", M::Direct, 0x26},
    {"ROL", M::Accumulator, 0x2A},
    {"ROL", M::Absolute, 0x2E},
    {"ROL", M::DirectX, 0x36},
    {"ROL", M::AbsoluteX, 0x3E},
    {"ROR", M::Direct, 0x66},
    {"ROR", M::Accumulator, 0x6A},
    {"ROR", M::Absolute, 0x6E},
    {"ROR", M::DirectX, 0x76},
    {"ROR", M::AbsoluteX, 0x7E},

    {"RTI", M::Implied, 0x40},
    {"RTL", M::Implied, 0x6B},
    {"RTS", M::Implied, 0x60},

    {"SBC", M::DirectXIndirect, 0xE1},
    {"SBC", M::StackRelative, 0xE3},
    {"SBC", M::Direct, 0xE5},
    {"SBC", M::DirectIndirectLong, 0xE7},
    {"SBC", M::Immediate, 0xE9},
    {"SBC", M::Absolute, 0xED},
    {"SBC", M::Long, 0xEF},
    {"SBC", M::DirectIndirectY, 0xF1},
    {"SBC", M::DirectIndirect, 0xF2},
    {"SBC", M::StackRelativeIndirectY, 0xF3},
    {"SBC", M::DirectX, 0xF5},
    {"SBC", M::DirectIndirectLongY, 0xF7},
    {"SBC", M::AbsoluteY, 0xF9},
    {"SBC", M::AbsoluteX, 0xFD},
    {"SBC", M::LongX, 0xFF},

    {"SEC", M::Implied, 0x38},
    {"SED", M::Implied, 0xF8},
    {"SEI", M::Implied, 0x78},

    {"STA", M::DirectXIndirect, 0x81},
    {"STA", M::StackRelative, 0x83},
    {"STA", M::Direct, 0x85},
    {"STA", M::DirectIndirectLong, 0x87},
    {"STA", M::Absolute, 0x8D},
    {"STA", M::Long, 0x8F},
    {"STA", M::DirectIndirectY, 0x91},
    {"STA", M::DirectIndirect, 0x92},
    {"STA", M::StackRelativeIndirectY, 0x93},
    {"STA", M::DirectX, 0x95},
    {"STA", M::DirectIndirectLongY, 0x97},
    {"STA", M::AbsoluteY, 0x99},
    {"STA", M::AbsoluteX, 0x9D},
    {"STA", M::LongX, 0x9F},

    {"STP", M::Implied, 0xDB},
    {"STX", M::Direct, 0x86},
    {"STX", M::Absolute, 0x8E},
    {"STX", M::DirectY, 0x96},
    {"STY", M::Direct, 0x84},
    {"STY", M::Absolute, 0x8C},
    {"STY", M::DirectX, 0x94},
    {"STZ", M::Direct, 0x64},
    {"STZ", M::DirectX, 0x74},
    {"STZ", M::Absolute, 0x9C},
    {"STZ", M::AbsoluteX, 0x9E},

    {"TAX", M::Implied, 0xAA},
    {"TAY", M::Implied, 0xA8},
    {"TCD", M::Implied, 0x5B},
    {"TCS", M::Implied, 0x1B},
    {"TDC", M::Implied, 0x7B},
    {"TRB", M::Direct, 0x14},
    {"TRB", M::Absolute, 0x1C},
    {"TSB", M::Direct, 0x04},
    {"TSB", M::Absolute, 0x0C},
    {"TSC", M::Implied, 0x3B},
    {"TSX", M::Implied, 0xBA},
    {"TXA", M::Implied, 0x8A},
    {"TXS", M::Implied, 0x9A},
    {"TXY", M::Implied, 0x9B},
    {"TYA", M::Implied, 0x98},
    {"TYX", M::Implied, 0xBB},
    {"WAI", M::Implied, 0xCB},
    {"XBA", M::Implied, 0xEB},
    {"XCE", M::Implied, 0xFB},

    // aliases
    {"JMP", M::Long, 0x5C},
    {"JMP", M::AbsoluteIndirectLong, 0xDC},
    {"JML", M::AbsoluteIndirect, 0xDC},
    {"JSR", M::Long, 0x22},
    {"BLT", M::Relative, 0x90},
    {"BGE", M::Relative, 0xB0},
    {"INA", M::Implied, 0x1A},
    {"DEA", M::Implied, 0x3A},
    {"TAS", M::Implied, 0x1B},
    {"TSA", M::Implied, 0x3B},
    {"TAD", M::Implied, 0x5B},
    {"TDA", M::Implied, 0x7B},
    {"SWA", M::Implied, 0xEB},
};

// Marks an empty grid slot. Opcode 0x00 (BRK) is a real opcode, so slots store opcode plus one:
// BRK is kept as 1 and 0 stays free to mean "no such mode".
constexpr std::uint8_t kNoOpcode = 0;
constexpr std::size_t kRowCount = std::size(kRows);

// Counts the distinct mnemonics by sorting a copy of every row's name and dropping the
// neighbouring repeats. ADC's fifteen rows count once, and an alias such as JMP adds nothing,
// while BLT adds a name. The count has to be a constant before Table exists, because it sizes
// Table's arrays.
constexpr std::size_t countMnemonics() {
    std::array<std::string_view, kRowCount> names{};
    for (std::size_t i = 0; i < kRowCount; ++i)
        names[i] = kRows[i].mnemonic;
    std::sort(names.begin(), names.end());
    return static_cast<std::size_t>(std::unique(names.begin(), names.end()) - names.begin());
}
constexpr std::size_t kMnemonicCount = countMnemonics();

// The rows regrouped for the encoder: sorted names and, per name, a slot
// for every mode holding the opcode plus one (0 for no such mode).
struct Table {
    // Distinct names in ascending order; a name's index here is its MnemonicId.
    std::array<std::string_view, kMnemonicCount> names{};
    // opcodes[id][mode] holds the opcode plus one, or 0. The slots are 16 bits because 0xFF plus
    // one is 256, which a byte cannot hold.
    std::array<std::array<std::uint16_t, kModeCount>, kMnemonicCount> opcodes{};
};

// Builds the table in constant evaluation, so any throw here stops the build instead of failing at
// run time.
constexpr Table buildTable() {
    Table table;
    std::array<std::string_view, kRowCount> all{};
    for (std::size_t i = 0; i < kRowCount; ++i)
        all[i] = kRows[i].mnemonic;
    std::sort(all.begin(), all.end());
    // The return value is not needed: countMnemonics ran the same sort and unique on the same
    // names, so the first kMnemonicCount entries are exactly the distinct names.
    std::unique(all.begin(), all.end());
    for (std::size_t i = 0; i < kMnemonicCount; ++i)
        table.names[i] = all[i];
    for (const OpcodeRow& row : kRows) {
        // A binary search over the sorted names. It always lands on the row's own name, because
        // every name in the list came from these rows.
        const auto at = std::lower_bound(table.names.begin(), table.names.end(), row.mnemonic);
        auto& slot = table.opcodes[static_cast<std::size_t>(at - table.names.begin())]
                                  [static_cast<std::size_t>(row.mode)];
        // Each alias must use a mode its name does not already have. JMP Long is accepted because
        // JMP has no other Long row, but listing JMP Absolute twice would stop the build.
        if (slot != kNoOpcode)
            throw "a mnemonic x mode pair is listed twice";
        // For example, SBC LongX 0xFF is stored as 256 and BRK 0x00 as 1.
        slot = static_cast<std::uint16_t>(row.opcode + 1);
    }
    return table;
}
constexpr Table kTable = buildTable();

// Per-mode data kept next to the name shown in listings and messages.
struct ModeInfo {
    std::uint8_t operandBytes;
    std::string_view name;
};
// Entry i describes the Mode whose value is i, so the order must follow the enum: implied at 0
// through src,dst at 25, 26 entries for kModeCount. Immediate reports its one-byte form. BlockMove
// takes two bytes, the source and destination banks. Fewer initializers would leave zeroed entries
// rather than fail.
constexpr std::array<ModeInfo, kModeCount> kModes = {{
    {0, "implied"}, {0, "accumulator"}, {1, "#immediate"}, {1, "#immediate8"}, {1, "#signature"},
    {1, "dp"},      {1, "dp,x"},        {1, "dp,y"},       {2, "abs"},         {2, "abs,x"},
    {2, "abs,y"},   {3, "long"},        {3, "long,x"},     {1, "(dp)"},        {1, "(dp,x)"},
    {1, "(dp),y"},  {1, "[dp]"},        {1, "[dp],y"},     {1, "sr,s"},        {1, "(sr,s),y"},
    {2, "(abs)"},   {2, "(abs,x)"},     {2, "[abs]"},      {1, "relative"},    {2, "long relative"},
    {2, "src,dst"},
}};

// Three letters packed in one number, ordered as the names are: looking a
// mnemonic up is then a search over small integers.
constexpr std::uint32_t key(char a, char b, char c) {
    // Each char goes through unsigned char so a high-bit character cannot sign-extend into the
    // upper bits. key('A','D','C') gives 0x41<<16 | 0x44<<8 | 0x43 = 0x414443. The first letter is
    // most significant, so integers compare the way the three-letter names do.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8 |
           static_cast<unsigned char>(c);
}

// keys[i] is the packed form of kTable.names[i], so a position found in kKeys is also the
// MnemonicId. The length check stops the build for any name that is not three letters, which find
// relies on when it rejects other lengths early.
constexpr std::array<std::uint32_t, kMnemonicCount> buildKeys() {
    std::array<std::uint32_t, kMnemonicCount> keys{};
    for (std::size_t i = 0; i < kMnemonicCount; ++i) {
        const std::string_view name = kTable.names[i];
        if (name.size() != 3)
            throw "every mnemonic has three letters";
        keys[i] = key(name[0], name[1], name[2]);
    }
    return keys;
}
constexpr std::array<std::uint32_t, kMnemonicCount> kKeys = buildKeys();

} // namespace

// Indexes kModes by the enum value with no bounds check, so mode must be one of the declared
// enumerators.
std::uint8_t operandBytes(Mode mode) {
    return kModes[static_cast<std::size_t>(mode)].operandBytes;
}

std::string_view modeName(Mode mode) {
    return kModes[static_cast<std::size_t>(mode)].name;
}

// The rows in source order, aliases last, unsorted and with repeated names; the grouped table is
// not exposed.
std::span<const OpcodeRow> opcodeRows() {
    return kRows;
}

// Rejects other lengths before packing, since only three-letter keys exist ("LDAX" gives nothing).
// Upper-casing the letters lets "lda" find the same key as "LDA".
std::optional<MnemonicId> InstructionSet::find(std::string_view name) {
    if (name.size() != 3)
        return std::nullopt;
    const std::uint32_t wanted =
        key(toUpperAscii(name[0]), toUpperAscii(name[1]), toUpperAscii(name[2]));
    const auto at = std::lower_bound(kKeys.begin(), kKeys.end(), wanted);
    // lower_bound returns the first key not below the wanted one, so a missing name such as "LDQ"
    // yields either the end or a different key.
    if (at == kKeys.end() || *at != wanted)
        return std::nullopt;
    return static_cast<MnemonicId>(at - kKeys.begin());
}

// id must come from find, as the grid is indexed without a bounds check. Subtracting one undoes
// the stored plus one. For example, JML with AbsoluteIndirect gives 0xDC through its alias row.
std::optional<std::uint8_t> InstructionSet::opcode(MnemonicId id, Mode mode) {
    const std::uint16_t slot = kTable.opcodes[id][static_cast<std::size_t>(mode)];
    if (slot == kNoOpcode)
        return std::nullopt;
    return static_cast<std::uint8_t>(slot - 1);
}

// Returns the table's upper-case spelling, not the case the source used.
std::string_view InstructionSet::name(MnemonicId id) {
    return kTable.names[id];
}

} // namespace trasm
