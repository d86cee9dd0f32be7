#include "asm/diagnostics.h"

#include <algorithm>
#include <array>

namespace trasm {
namespace {

struct MessageInfo {
    Message id;
    Severity severity;
    std::string_view text;
};

constexpr auto E = Severity::Error;
constexpr auto W = Severity::Warning;

constexpr MessageInfo kMessages[] = {
    {Message::CannotReadFile, E, "cannot read file '{}'"},
    {Message::IncludeCycle, E, "'{}' includes itself"},
    {Message::IncludeTooDeep, E, "includes nested deeper than {} levels"},
    {Message::TooManyFiles, E, "more than {} files read"},
    {Message::SourceTooLarge, E, "sources and included files together exceed {} bytes"},
    {Message::MalformedNumber, E, "malformed number '{}'"},
    {Message::NumberTooLarge, E, "number '{}' is too large"},
    {Message::UnterminatedText, E, "text without closing quote: {}"},
    {Message::UnexpectedCharacter, E, "unexpected character '{}'"},
    {Message::UnknownMnemonic, E, "unknown mnemonic or directive '{}'"},
    {Message::ExpectedExpression, E, "expected an expression at '{}'"},
    {Message::UnexpectedAfterOperand, E, "unexpected '{}' after the operand"},
    {Message::MalformedOperand, E, "malformed operand '{}'"},
    {Message::ExpressionTooDeep, E, "expression nested deeper than {} levels"},
    {Message::TextInExpression, E, "text {} cannot be used as a number"},
    {Message::MissingOperand, E, "{} needs an operand"},
    {Message::ExpectedFileName, E, "{} needs a file name"},
    {Message::SuffixNotValid, E, "size suffix .{} is not valid with {}"},
    {Message::DuplicateSymbol, W,
     "'{}' is already defined at {}; a use means the nearest definition above it"},
    {Message::UndefinedSymbol, E, "undefined symbol '{}'"},
    {Message::NoAnonymousBefore, E, "no anonymous label '{}' before this reference"},
    {Message::NoAnonymousAfter, E, "no anonymous label '{}' after this reference"},
    {Message::CircularDefinition, E, "circular definition of '{}'"},
    {Message::SymbolNestingTooDeep, E, "symbol '{}' is defined through more than {} other symbols"},
    {Message::ModeNotAvailable, E, "{} has no addressing mode {}"},
    {Message::ImmediateTooLarge, E, "immediate value {} is wider than 16 bits"},
    {Message::ValueTooLarge, E, "value {} does not fit in {} bits (must be {}..{})"},
    {Message::BranchOutOfRange, E, "branch target out of range ({}, must be {}..{})"},
    {Message::BranchOtherBank, E, "branch target ${} is in another bank than ${}"},
    {Message::DivisionByZero, E, "division by zero"},
    {Message::OrgNotKnown, E, "org needs an address known at this point"},
    {Message::OrgMoves, E,
     "org ${} after the first statement, where the address is ${}: the inserter chooses where "
     "the code goes, so a sprite has no org of its own"},
    {Message::OrgOutOfRange, E, "org address {} is outside $000000..$FFFFFF"},
    {Message::OrgNotInRom, E,
     "org ${} is no place in a LoROM image: the ROM lies at $8000..$FFFF of banks $00..$7D "
     "and $80..$FF"},
    {Message::Overlap, E, "the bytes from ${} to ${} overlap those placed from {} (${})"},
    {Message::PastEndOfBank, E,
     "code or data at ${} runs past the end of bank ${}; the bytes after it would not follow "
     "on in that bank"},
    {Message::OperandInOtherBank, E,
     "'{}' is ${}, in another bank than this instruction at ${}: a 16-bit operand stays in "
     "the instruction's bank"},
    {Message::OutputTooLarge, E, "output exceeds {} bytes"},
    {Message::ImmediateNarrowerThanRegister, W,
     "{} is assembled 8-bit, but {} at line {} made the {} 16-bit: the CPU will read one more "
     "byte"},
    {Message::ImmediateWiderThanRegister, W,
     "{} is assembled 16-bit, but {} at line {} made the {} 8-bit: the CPU will read one byte "
     "fewer"},
    {Message::ShortReturnFromLongCall, W,
     "{} is entered by a long call from the sprite table; {} here returns to the wrong place: "
     "use RTL"},
    {Message::NotShown, E, "{} not shown"},
    {Message::Summary, E, "Although the file was assembled, {} {} found."},
    {Message::NothingAssembled, E, "Nothing was assembled."},
    {Message::Usage, E,
     "usage: trasm.exe FILE.asm [-f] [-o OUT] [-l LISTING] [--lorom] [--help] [--version]\n"
     "Assembles 65816 source FILE.asm into flat bytes.\n"
     "  -f          flat binary output (the only format; accepted for compatibility)\n"
     "  -o OUT      write the bytes to OUT instead of FILE.bin in the working folder\n"
     "  -l LISTING  write a listing of addresses, bytes and source lines\n"
     "  --lorom     place the code of every org at its place in a LoROM image (a whole\n"
     "              program of several banks); OUT is the image from its first byte\n"
     "  --help      show this text\n"
     "  --version   show the version\n"
     "Diagnostics go to standard output and to FILE.ERR (base name upper-cased) in\n"
     "the working folder. The inserter sets, for each sprite:\n"
     "  TRASM_SOURCE=NAME         from line TRASM_SOURCE_LINE of FILE.asm on, the text\n"
     "                            is the file NAME: diagnostics name it and its own\n"
     "                            line numbers, and its incsrc and incbin files are\n"
     "                            looked for beside it\n"
     "  TRASM_SOURCE_LINE=N       (1 when not set)\n"
     "  TRASM_DIAGNOSTICS=stderr  diagnostics to standard error, not standard output\n"
     "Exit status: 0 assembled without errors, 1 errors found or nothing assembled,\n"
     "2 bad command line."},
    {Message::Version, E, "trasm {} (65816 assembler of Vesmark)"},
    {Message::UnknownOption, E, "unknown option '{}'"},
    {Message::OptionNeedsValue, E, "option {} needs a value"},
    {Message::NoSourceFile, E, "no source file given"},
    {Message::CannotWrite, E, "cannot write '{}'"},
    {Message::Assembled, E, "{}: {} at ${}, {}, {}"},
};

constexpr bool inOrder() {
    for (std::size_t i = 0; i < std::size(kMessages); ++i)
        if (static_cast<std::size_t>(kMessages[i].id) != i)
            return false;
    return std::size(kMessages) == static_cast<std::size_t>(Message::Assembled) + 1;
}
static_assert(inOrder(), "kMessages lists every Message once, in declaration order");

const MessageInfo& info(Message id) {
    return kMessages[static_cast<std::size_t>(id)];
}

// The inserter reads the bare word "Although" in the error file as "errors
// were found", so an echoed source line (a comment, say) must not carry it
// as a word of its own; control characters would garble the log.
void appendEcho(std::string& out, std::string_view line) {
    constexpr std::string_view kWord = "Although";
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        const bool wordStart = i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t';
        const std::size_t end = i + kWord.size();
        if (wordStart && line.substr(i, kWord.size()) == kWord &&
            (end == line.size() || line[end] == ' ' || line[end] == '\t')) {
            out += "(Although)";
            i = end - 1;
        } else if (c < 0x20 && c != '\t') {
            out += '?';
        } else {
            out += static_cast<char>(c);
        }
    }
}

} // namespace

std::string counted(std::int64_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + ' ' + std::string(count == 1 ? one : many);
}

Severity severityOf(Message id) {
    return info(id).severity;
}

std::string formatMessage(Message id, std::initializer_list<std::string_view> args) {
    return formatMessage(id, std::span<const std::string_view>(args.begin(), args.size()));
}

std::string formatMessage(Message id, std::span<const std::string_view> args) {
    const std::string_view text = info(id).text;
    std::string out;
    out.reserve(text.size() + 32);
    auto next = args.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{' && i + 1 < text.size() && text[i + 1] == '}') {
            if (next != args.end())
                out += *next++;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string renderDiagnostic(const Diagnostic& d) {
    std::string out = d.file;
    if (d.line > 0) {
        out += ':';
        out += std::to_string(d.line);
    }
    out += d.severity == Severity::Error ? ": error: " : ": warning: ";
    out += d.text;
    out += '\n';
    if (!d.sourceLine.empty()) {
        out += "    ";
        appendEcho(out, d.sourceLine);
        out += '\n';
    }
    return out;
}

void Diagnostics::add(Message id, std::span<const std::string_view> args, std::string_view file,
                      std::uint32_t line, std::string_view sourceLine, std::uint64_t order) {
    const Severity severity = severityOf(id);
    (severity == Severity::Error ? errors_ : warnings_) += 1;
    if (list_.size() >= kMaxKept) {
        ++notShown_;
        return;
    }
    std::string echo(sourceLine.substr(0, kMaxEcho));
    if (sourceLine.size() > kMaxEcho)
        echo += "...";
    list_.push_back(Diagnostic{severity, formatMessage(id, args), std::string(file), line,
                               std::move(echo), order});
}

std::vector<Diagnostic> Diagnostics::takeSorted() {
    std::stable_sort(list_.begin(), list_.end(),
                     [](const Diagnostic& a, const Diagnostic& b) { return a.order < b.order; });
    return std::move(list_);
}

} // namespace trasm
