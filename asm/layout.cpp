// Pass::Layout: every statement's size from its syntax, then its address.
// Nothing decided here may depend on a label's value, so the same source
// has the same size at any origin and Pass::Emit never moves anything.
#include "asm/assembler.h"

#include "core/text.h"

#include <algorithm>
#include <array>

namespace trasm {
namespace {

constexpr Mode kNone = Mode::Implied; // "no such mode" in the tables below

// The mode a form takes with a 1-, 2- or 3-byte operand.
std::array<Mode, 3> sizedModes(Form form) {
    switch (form) {
    case Form::Plain:
        return {Mode::Direct, Mode::Absolute, Mode::Long};
    case Form::PlainX:
        return {Mode::DirectX, Mode::AbsoluteX, Mode::LongX};
    case Form::PlainY:
        return {Mode::DirectY, Mode::AbsoluteY, kNone};
    case Form::PlainS:
        return {Mode::StackRelative, kNone, kNone};
    case Form::Indirect:
        return {Mode::DirectIndirect, Mode::AbsoluteIndirect, kNone};
    case Form::IndirectX:
        return {Mode::DirectXIndirect, Mode::AbsoluteXIndirect, kNone};
    case Form::IndirectY:
        return {Mode::DirectIndirectY, kNone, kNone};
    case Form::IndirectStackY:
        return {Mode::StackRelativeIndirectY, kNone, kNone};
    case Form::Bracket:
        return {Mode::DirectIndirectLong, Mode::AbsoluteIndirectLong, kNone};
    case Form::BracketY:
        return {Mode::DirectIndirectLongY, kNone, kNone};
    default:
        return {kNone, kNone, kNone};
    }
}

std::uint8_t suffixBytes(Suffix suffix) {
    return static_cast<std::uint8_t>(suffix);
}

std::string_view suffixName(Suffix suffix) {
    constexpr std::array<std::string_view, 4> kNames = {"", "B", "W", "L"};
    return kNames[static_cast<std::size_t>(suffix)];
}

// The one mode of PEA, PEI, BRK, REP...: such a mnemonic takes its operand
// with or without '#' or parentheses, as sources variously write it.
std::optional<Mode> onlyMode(MnemonicId id) {
    std::optional<Mode> found;
    for (std::size_t m = 0; m < kModeCount; ++m) {
        if (!InstructionSet::opcode(id, static_cast<Mode>(m)))
            continue;
        if (found)
            return std::nullopt;
        found = static_cast<Mode>(m);
    }
    return found;
}

} // namespace

void Assembler::layout() {
    pass_ = Pass::Layout;
    symbols_.resetEvaluation();
    std::uint32_t pc = kDefaultOrigin;
    std::uint32_t bank = pc >> 16; // every byte stays in the bank the code starts in
    std::size_t offset = options_.lorom ? *loromOffset(pc) : 0;
    std::size_t end = 0;
    bool full = false;
    bool begun = false; // a label, code or data has had its address
    bool pastEnd = false;
    // A whole program: the runs of bytes that each org starts, to find two
    // that claim the same place in the image.
    std::vector<Segment> segments{{static_cast<std::uint32_t>(offset), 0, pc, 0}};
    for (std::uint32_t i = 0; i < statements_.size(); ++i) {
        Statement& s = statements_[i];
        currentLine_ = s.line;
        currentStatement_ = i;
        s.address = pc;
        s.offset = static_cast<std::uint32_t>(offset);
        placed_ = i + 1;
        if (full)
            s.valid = false;
        if (s.valid && s.kind == StatementKind::Org) {
            // Without --lorom only the first statement places the code: the
            // flat output has no gaps, so a later org would give the bytes
            // after it addresses they do not have in the ROM.
            const Value v = evaluateAt(s, s.first);
            const auto address = static_cast<std::uint32_t>(v.value);
            if (!v.known) {
                report(Message::OrgNotKnown, {});
            } else if (v.value < 0 || v.value > 0xFFFFFF) {
                report(Message::OrgOutOfRange, {shownValue(v.value)});
            } else if (options_.lorom) {
                if (const std::optional<std::uint32_t> at = loromOffset(address)) {
                    pc = address;
                    bank = pc >> 16;
                    offset = *at;
                    pastEnd = false;
                    s.address = pc;
                    s.offset = *at;
                    segments.push_back({*at, *at, pc, i});
                } else {
                    report(Message::OrgNotInRom, {hexUpper(address, 6)});
                }
            } else if (!begun) {
                pc = address;
                bank = pc >> 16;
                s.address = pc;
            } else if (address != pc) {
                report(Message::OrgMoves, {hexUpper(address, 6), hexUpper(pc, 6)});
            }
        } else if (s.valid && s.kind == StatementKind::Instruction) {
            chooseMode(s);
        }
        begun = begun || (s.kind != StatementKind::Equate &&
                          (s.kind != StatementKind::Empty || s.symbol != kNoSymbol));
        if (!s.valid)
            s.size = 0;
        if (offset + s.size > kMaxOutputBytes) {
            report(Message::OutputTooLarge, {std::to_string(kMaxOutputBytes)});
            s.valid = false;
            s.size = 0;
            full = true;
        }
        // The origin is the first byte's address: the first org's, or the
        // default when code comes before any org.
        if (!originSet_ && s.valid && (s.size > 0 || s.kind == StatementKind::Org)) {
            origin_ = s.address;
            originSet_ = true;
        }
        // Past the end of its bank the output goes on at addresses the ROM
        // does not give those bytes (LoROM goes on at the next bank's $8000),
        // and a 16-bit address in them would wrap.
        if (s.size > 0 && !pastEnd &&
            ((s.address >> 16) != bank || (s.address & 0xFFFF) + std::uint64_t{s.size} > 0x10000)) {
            report(Message::PastEndOfBank, {hexUpper(s.address, 6), hexUpper(bank, 2)});
            pastEnd = true;
        }
        offset += s.size;
        end = std::max(end, offset);
        segments.back().end = static_cast<std::uint32_t>(offset);
        pc = (pc + s.size) & 0xFFFFFF;
    }
    outputSize_ = end;
    if (options_.lorom)
        reportOverlaps(segments);
}

std::optional<std::uint32_t> Assembler::loromOffset(std::uint32_t address) {
    const std::uint32_t bank = (address >> 16) & 0x7F;
    const std::uint32_t inBank = address & 0xFFFF;
    if (inBank < 0x8000 || (address < 0x800000 && bank > 0x7D))
        return std::nullopt; // work RAM, registers, or banks $7E and $7F
    return bank * 0x8000 + inBank - 0x8000;
}

// Each overlap is reported once, at the org that comes later in the source.
void Assembler::reportOverlaps(std::vector<Segment> segments) {
    std::erase_if(segments, [](const Segment& s) { return s.end == s.start; });
    std::sort(segments.begin(), segments.end(),
              [](const Segment& a, const Segment& b) { return a.start < b.start; });
    auto lastAddress = [](const Segment& s) { return s.address + (s.end - s.start) - 1; };
    for (std::size_t i = 0; i < segments.size(); ++i) {
        for (std::size_t j = i + 1; j < segments.size() && segments[j].start < segments[i].end;
             ++j) {
            const bool iLater = segments[i].statement > segments[j].statement;
            const Segment& later = iLater ? segments[i] : segments[j];
            const Segment& earlier = iLater ? segments[j] : segments[i];
            reportAt(statements_[later.statement].line, Message::Overlap,
                     {hexUpper(later.address, 6), hexUpper(lastAddress(later), 6),
                      placeOf(statements_[earlier.statement].line),
                      hexUpper(earlier.address, 6) + " to $" + hexUpper(lastAddress(earlier), 6)});
        }
    }
}

void Assembler::chooseMode(Statement& s) {
    const MnemonicId m = s.mnemonic;
    const std::string_view name = InstructionSet::name(m);
    auto has = [m](Mode mode) { return InstructionSet::opcode(m, mode).has_value(); };
    auto take = [&s](Mode mode, std::uint8_t width) {
        s.mode = mode;
        s.width = width;
        s.size = 1u + width;
    };
    auto fail = [&](Message id, std::initializer_list<std::string_view> args) {
        report(id, args);
        s.valid = false;
    };
    auto suffixFits = [&](Mode mode) {
        if (s.suffix == Suffix::None || suffixBytes(s.suffix) == operandBytes(mode))
            return true;
        fail(Message::SuffixNotValid, {suffixName(s.suffix), name});
        return false;
    };
    const Value info = s.first != kNoExpr ? evaluateAt(s, s.first) : Value{};
    const std::uint8_t need =
        info.address ? 2 : static_cast<std::uint8_t>(std::clamp<int>(info.bytes, 1, 3));

    // A branch takes its target plain, or its raw displacement after '#'.
    const Mode relative = has(Mode::Relative) ? Mode::Relative : Mode::RelativeLong;
    if (has(relative) && (s.form == Form::Plain || s.form == Form::Immediate)) {
        if (suffixFits(relative))
            take(relative, operandBytes(relative));
        return;
    }

    switch (s.form) {
    case Form::None:
        for (const Mode mode : {Mode::Implied, Mode::Accumulator, Mode::Signature}) {
            if (has(mode)) {
                if (suffixFits(mode))
                    take(mode, operandBytes(mode));
                return;
            }
        }
        return fail(Message::MissingOperand, {name});
    case Form::Accumulator:
        if (suffixFits(Mode::Accumulator))
            take(Mode::Accumulator, 0);
        return;
    case Form::Pair:
        if (!has(Mode::BlockMove))
            return fail(Message::ModeNotAvailable, {name, modeName(Mode::BlockMove)});
        if (suffixFits(Mode::BlockMove))
            take(Mode::BlockMove, 2);
        return;
    case Form::Immediate:
        if (has(Mode::Immediate)) {
            if (s.suffix == Suffix::Long)
                return fail(Message::SuffixNotValid, {suffixName(s.suffix), name});
            // A label's address or anything else of unknown size is 8-bit
            // unless .W says otherwise.
            const std::uint8_t width =
                s.suffix != Suffix::None ? suffixBytes(s.suffix) : (info.address ? 1 : need);
            if (width > 2)
                return fail(Message::ImmediateTooLarge, {s.operand});
            s.truncate = info.address && width == 2;
            return take(Mode::Immediate, width);
        }
        for (const Mode mode : {Mode::ImmediateByte, Mode::Signature}) {
            if (has(mode)) {
                if (suffixFits(mode))
                    take(mode, 1);
                return;
            }
        }
        break;
    default: {
        const std::array<Mode, 3> modes = sizedModes(s.form);
        const int from = s.suffix != Suffix::None ? suffixBytes(s.suffix) : need;
        const int to = s.suffix != Suffix::None ? from : 3;
        for (int bytes = from; bytes <= to; ++bytes) {
            const Mode mode = modes[static_cast<std::size_t>(bytes - 1)];
            if (mode != kNone && has(mode)) {
                // A forced size and a label's bank both mean "keep the low bytes".
                s.truncate = s.suffix != Suffix::None || (info.address && bytes >= 2);
                return take(mode, static_cast<std::uint8_t>(bytes));
            }
        }
        break;
    }
    }

    const std::optional<Mode> only = onlyMode(m);
    if (only && *only != Mode::BlockMove &&
        (s.form == Form::Plain || s.form == Form::Immediate || s.form == Form::Indirect)) {
        if (suffixFits(*only)) {
            s.truncate = info.address && operandBytes(*only) >= 2;
            take(*only, operandBytes(*only));
        }
        return;
    }
    // Name the mode the operand asked for, or the widest of its form.
    Mode wanted = Mode::Immediate;
    if (s.form != Form::Immediate) {
        const std::array<Mode, 3> modes = sizedModes(s.form);
        const int bytes = s.suffix != Suffix::None ? suffixBytes(s.suffix) : need;
        wanted = modes[static_cast<std::size_t>(bytes - 1)];
        for (int b = 2; wanted == kNone && b >= 0; --b)
            wanted = modes[static_cast<std::size_t>(b)];
    }
    fail(Message::ModeNotAvailable, {name, modeName(wanted)});
}

} // namespace trasm
