// Every text the assembler shows, declared once by name, and the collector
// that gathers diagnostics while the passes run on.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trasm {

enum class Severity : std::uint8_t { Warning, Error };

enum class Message : std::uint8_t {
    // reading
    CannotReadFile,
    IncludeCycle,
    IncludeTooDeep,
    TooManyFiles,
    SourceTooLarge,
    // lexing
    MalformedNumber,
    NumberTooLarge,
    UnterminatedText,
    UnexpectedCharacter,
    // parsing
    UnknownMnemonic,
    ExpectedExpression,
    UnexpectedAfterOperand,
    MalformedOperand,
    ExpressionTooDeep,
    TextInExpression,
    MissingOperand,
    ExpectedFileName,
    SuffixNotValid,
    // symbols
    DuplicateSymbol,
    UndefinedSymbol,
    NoAnonymousBefore,
    NoAnonymousAfter,
    CircularDefinition,
    SymbolNestingTooDeep,
    // layout and encoding
    ModeNotAvailable,
    ImmediateTooLarge,
    ValueTooLarge,
    BranchOutOfRange,
    BranchOtherBank,
    DivisionByZero,
    OrgNotKnown,
    OrgMoves,
    OrgOutOfRange,
    OrgNotInRom,
    Overlap,
    PastEndOfBank,
    OperandInOtherBank,
    OutputTooLarge,
    // straight-line code that would crash
    ImmediateNarrowerThanRegister,
    ImmediateWiderThanRegister,
    ShortReturnFromLongCall,
    // closing lines of the error file
    NotShown,
    Summary,
    NothingAssembled,
    // command line
    Usage,
    Version,
    UnknownOption,
    OptionNeedsValue,
    NoSourceFile,
    CannotWrite,
    Assembled,
};

Severity severityOf(Message id);
// The message with each "{}" replaced by the next argument.
std::string formatMessage(Message id, std::span<const std::string_view> args);
std::string formatMessage(Message id, std::initializer_list<std::string_view> args = {});

struct Diagnostic {
    Severity severity;
    std::string text;       // formatted message
    std::string file;       // as the source named it
    std::uint32_t line;     // 1-based
    std::string sourceLine; // the line's text, for the echo
    std::uint64_t order;    // position of the line in reading order
};

// "1 error", "2 errors": a count with its noun as English has it.
std::string counted(std::int64_t count, std::string_view one, std::string_view many);

// "tmpasm.asm:12: error: undefined symbol 'SUB_GFX'" and the line beneath.
std::string renderDiagnostic(const Diagnostic& diagnostic);

class Diagnostics {
  public:
    void add(Message id, std::span<const std::string_view> args, std::string_view file,
             std::uint32_t line, std::string_view sourceLine, std::uint64_t order);
    // Sorted by source position; equal positions keep the order of reporting.
    std::vector<Diagnostic> takeSorted();
    int errors() const { return errors_; }
    int warnings() const { return warnings_; }
    // Counted but not kept: a garbage file could otherwise hold millions.
    int notShown() const { return notShown_; }

    static constexpr std::size_t kMaxKept = 500;
    static constexpr std::size_t kMaxEcho = 200; // characters of the source line

  private:
    std::vector<Diagnostic> list_;
    int notShown_ = 0;
    int errors_ = 0;
    int warnings_ = 0;
};

} // namespace trasm
