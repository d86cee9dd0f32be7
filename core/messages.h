#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Every text the inserter shows, declared once by name. Code raises a text
// by its name; "{}" in a text stands for the next argument.
//
// The misspellings in some texts ("yout ROM", "corrupt you ROM") are kept on
// purpose: users and their scripts know these texts word for word.
enum class Text : std::uint8_t {
    // the run
    Banner,
    RomPrompt,
    ListPrompt,
    RomOpenFailed,
    ListOpenFailed,
    EndOfInput,
    ErrorTop,
    ErrorBottom,
    Success,
    Unexpected,
    InputTooLarge,
    ScratchInput,
    FolderBusy,
    FolderLockFailed,
    PausePrompt,
    Usage,
    Version,
    // the ROM image and its blocks
    NotExpanded,
    RomTooLarge,
    RomReadFailed,
    RomWriteFailed,
    RomWriteOutside,
    RomChanged,
    RomNotSaved,
    RomDamaged,
    RomBusy,
    // the journal that keeps the ROM whole through an interrupted write
    JournalRestored,
    JournalNotCreated,
    JournalReadFailed,
    JournalMismatch,
    JournalInTheWay,
    JournalNotRemoved,
    TooLarge,
    NoFreeSpace,
    Location,
    Wrote,
    // clean-up
    Cleaning,
    Deleted,
    // main code
    MainCodeHeader,
    MainBinOpenFailed,
    MainOffOpenFailed,
    TableStart,
    Relocations,
    MainOffTooShort,
    MainOffHookOutside,
    MainOffRelocationOutside,
    MainOffTextAmongNumbers,
    // sprite list and configuration files
    ListInvalid,
    NumberTooLarge,
    NumberNegative,
    InsertingSprite,
    CfgOpenFailed,
    CfgInvalid,
    InvalidType,
    // assembled sprites and the assembler run
    AsmOpenFailed,
    RunningAssembler,
    CreateFirst,
    CreateSecond,
    BinFirst,
    BinSecond,
    SizeChanged,
    StaleNotRemoved,
    AssemblerInterrupted,
    StopRequested,
    AssemblerFailed,
    AsmErrorTop,
    AsmErrorIn,
    AsmErrorAdvice,
    DidNotAssemble,
    RoutineOffset,
    MarkerMissing,
    MarkerAtEnd,
    // replaced game sprites
    Poison,
    OpenFailed,
    GameSpriteOutOfRange,
    GameSpriteConflict,
    OutsideReplacement,
};

// The text with each "{}" replaced by the next argument.
std::string text(Text id, std::initializer_list<std::string_view> args = {});
