// Pass::Emit: evaluates every operand with all labels known and writes the
// bytes into the places Pass::Layout gave them.
#include "asm/assembler.h"

#include "core/text.h"

#include <algorithm>
#include <cstring>

namespace trasm {
namespace {

// Where a branch goes (or what PER pushes), from the displacement written:
// the program counter wraps within its bank.
std::uint32_t branchTarget(const Statement& s, const std::uint8_t* out) {
    const std::uint32_t distance =
        s.mode == Mode::RelativeLong ? out[1] | std::uint32_t{out[2]} << 8
                                     : static_cast<std::uint32_t>(static_cast<std::int8_t>(out[1]));
    return (s.address & 0xFF0000) | ((s.address + s.size + distance) & 0xFFFF);
}

void writeLittleEndian(std::int64_t value, std::uint8_t width, std::uint8_t* out) {
    for (std::uint8_t i = 0; i < width; ++i)
        out[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
}

} // namespace

std::string shownValue(std::int64_t value) {
    return value < 0 ? std::to_string(value) : "$" + hexUpper(static_cast<std::uint64_t>(value), 1);
}

void Assembler::writeChecked(const Value& value, std::uint8_t width, bool truncate,
                             std::uint8_t* out) {
    if (!value.known)
        return; // placeholder zeros; the cause is already reported
    const int bits = 8 * width;
    const std::int64_t low = -(std::int64_t{1} << (bits - 1));
    const std::int64_t high = (std::int64_t{1} << bits) - 1;
    if (!truncate && (value.value < low || value.value > high))
        report(Message::ValueTooLarge, {shownValue(value.value), std::to_string(bits),
                                        std::to_string(low), std::to_string(high)});
    writeLittleEndian(value.value, width, out);
}

void Assembler::emit() {
    pass_ = Pass::Emit;
    symbols_.resetEvaluation();
    output_.assign(outputSize_, 0);
    waysIn_.assign(outputSize_ + 1, false);
    // Every equate once, so that a problem in a definition is reported at
    // its own line even when nothing uses it.
    for (std::uint32_t i = 0; i < statements_.size(); ++i) {
        if (statements_[i].kind == StatementKind::Equate &&
            statements_[i].symbol < symbols_.size()) {
            currentStatement_ = i;
            currentLine_ = statements_[i].line;
            definitionValue(statements_[i].symbol, statements_[i].definition);
        }
    }
    for (std::uint32_t i = 0; i < statements_.size(); ++i) {
        const Statement& s = statements_[i];
        if (!s.valid || s.size == 0)
            continue;
        currentLine_ = s.line;
        currentStatement_ = i;
        std::uint8_t* out = output_.data() + s.offset;
        switch (s.kind) {
        case StatementKind::Instruction:
            emitInstruction(s, out);
            break;
        case StatementKind::Data:
            emitData(s, out);
            break;
        case StatementKind::Binary:
            std::memcpy(out, blobs_[s.items].data(), s.size);
            break;
        default:
            break;
        }
    }
}

void Assembler::emitData(const Statement& s, std::uint8_t* out) {
    for (std::uint32_t i = s.items; i < s.items + s.count; ++i) {
        const DataItem& item = items_[i];
        if (item.expr == kNoExpr) {
            for (const char c : item.text) {
                writeLittleEndian(static_cast<unsigned char>(c), s.width, out);
                out += s.width;
            }
            continue;
        }
        const Value v = evaluateAt(s, item.expr);
        noteAddressTaken(v);
        // A label in a word table is a pointer within its bank.
        writeChecked(v, s.width, v.address && s.width >= 2, out);
        out += s.width;
    }
}

void Assembler::emitInstruction(const Statement& s, std::uint8_t* out) {
    out[0] = *InstructionSet::opcode(s.mnemonic, s.mode);
    switch (s.mode) {
    case Mode::Implied:
    case Mode::Accumulator:
        return;
    case Mode::BlockMove: {
        // A one-byte value is the bank itself; anything wider is an address
        // whose bank byte counts. The object code puts the destination first.
        auto bank = [this, &s](ExprId expr) {
            Value v = evaluateAt(s, expr);
            if (v.bytes > 1 || v.address)
                v.value = (v.value >> 16) & 0xFF;
            return v;
        };
        const Value source = bank(s.first);
        const Value destination = bank(s.second);
        writeChecked(destination, 1, false, out + 1);
        writeChecked(source, 1, false, out + 2);
        return;
    }
    case Mode::Relative:
    case Mode::RelativeLong: {
        const Value v = evaluateAt(s, s.first);
        if (s.form == Form::Immediate)
            writeChecked(v, s.width, false, out + 1);
        else
            emitBranch(s, v, out);
        markWayIn(branchTarget(s, out));
        return;
    }
    default:
        if (s.first != kNoExpr) {
            const Value v = evaluateAt(s, s.first);
            noteAddressTaken(v);
            checkSameBank(s, v);
            writeChecked(v, s.width, s.truncate, out + 1);
        }
        return;
    }
}

// A place in the code named by an operand or a table ("JSR Sub",
// "dw Routine+2") may be jumped to, also where no label stands.
void Assembler::noteAddressTaken(const Value& value) {
    if (value.known && value.place)
        markWayIn(static_cast<std::uint32_t>(value.value));
}

// A 16-bit operand keeps the bank of the instruction (JSR, JMP) or of the
// data bank, which sprite code sets to its own with PHK : PLB; a label in
// another bank would silently become some other address of this one. An
// equate ("SprStatus = $14C8") is a plain number and names what it says.
void Assembler::checkSameBank(const Statement& s, const Value& operand) {
    const bool sixteenBits = s.mode == Mode::Absolute || s.mode == Mode::AbsoluteX ||
                             s.mode == Mode::AbsoluteY || s.mode == Mode::AbsoluteXIndirect;
    if (!sixteenBits || !operand.known || !operand.place)
        return;
    const auto target = static_cast<std::uint32_t>(operand.value) & 0xFFFFFF;
    if ((target >> 16) != (s.address >> 16))
        report(Message::OperandInOtherBank,
               {s.operand, hexUpper(target, 6), hexUpper(s.address, 6)});
}

void Assembler::emitBranch(const Statement& s, const Value& target, std::uint8_t* out) {
    if (!target.known)
        return;
    // A target of one or two bytes names an address in the branch's own bank.
    std::int64_t to = target.value;
    if (!target.address && target.bytes <= 2) {
        // Only reported: the operand may be a single byte ("BRA -20").
        if (to < 0 || to > 0xFFFF) {
            report(Message::ValueTooLarge, {shownValue(to), "16", "0", "65535"});
            return;
        }
        to |= s.address & 0xFF0000;
    }
    to &= 0xFFFFFF;
    if ((to >> 16) != (s.address >> 16)) {
        report(Message::BranchOtherBank,
               {hexUpper(static_cast<std::uint64_t>(to), 6), hexUpper(s.address, 6)});
        return;
    }
    // The program counter wraps within its bank, so distances do too.
    const std::int64_t next = (s.address & 0xFFFF) + s.size;
    const auto distance =
        static_cast<std::int16_t>(static_cast<std::uint16_t>((to - next) & 0xFFFF));
    if (s.mode == Mode::RelativeLong) {
        writeLittleEndian(distance, 2, out + 1);
        return;
    }
    if (distance < -128 || distance > 127) {
        report(Message::BranchOutOfRange, {std::to_string(distance), "-128", "127"});
        return;
    }
    out[1] = static_cast<std::uint8_t>(distance);
}

} // namespace trasm
