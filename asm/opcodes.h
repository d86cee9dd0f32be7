// The 65816 instruction set as data: addressing modes, one row per
// mnemonic x addressing mode, and the lookups the encoder uses.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace trasm {

// Every addressing mode of the W65C816S. Immediate takes one or two operand
// bytes (the M or X flag decides at run time, the source's syntax here);
// ImmediateByte is the fixed 8-bit immediate of REP and SEP; Signature is
// the byte after BRK, COP and WDM, which the source may leave out.
enum class Mode : std::uint8_t {
    Implied,
    Accumulator,
    Immediate,
    ImmediateByte,
    Signature,
    Direct,
    DirectX,
    DirectY,
    Absolute,
    AbsoluteX,
    AbsoluteY,
    Long,
    LongX,
    DirectIndirect,
    DirectXIndirect,
    DirectIndirectY,
    DirectIndirectLong,
    DirectIndirectLongY,
    StackRelative,
    StackRelativeIndirectY,
    AbsoluteIndirect,
    AbsoluteXIndirect,
    AbsoluteIndirectLong,
    Relative,
    RelativeLong,
    BlockMove,
};
inline constexpr std::size_t kModeCount = static_cast<std::size_t>(Mode::BlockMove) + 1;

// Operand bytes after the opcode; Immediate reports its 8-bit form.
std::uint8_t operandBytes(Mode mode);
// How a listing or a message writes the mode: "dp,x", "(abs)", "long".
std::string_view modeName(Mode mode);

struct OpcodeRow {
    std::string_view mnemonic;
    Mode mode;
    std::uint8_t opcode;
};

// Every row of the encoder's table, aliases included (BLT, JML, JSR long...).
std::span<const OpcodeRow> opcodeRows();

using MnemonicId = std::uint16_t;

// A mnemonic's opcode for each mode, or nothing where the mode does not exist.
class InstructionSet {
  public:
    // Case-insensitive; the name may be any case.
    static std::optional<MnemonicId> find(std::string_view name);
    static std::optional<std::uint8_t> opcode(MnemonicId id, Mode mode);
    static std::string_view name(MnemonicId id);
};

} // namespace trasm
