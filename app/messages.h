#pragma once

#include <cstdint>
#include <string>

// Every text the inserter shows, in one place: fixed texts as constants,
// texts that carry a name or a number as functions that compose them.
namespace msg {

inline constexpr const char* banner =
    "Vesmark v1.25, by Brelcan\n"
    "ATTENTION: If you don't know what to do at this screen, read the readme.\n"
    "If you get an error when running the program, read the readme for tips.\n"
    "Keep in mind that sprites will not appear correctly in Lunar Magic.";
inline constexpr const char* romPrompt = "enter rom filename: ";
inline constexpr const char* listPrompt = "enter sprite list filename: ";
inline constexpr const char* romOpenFailed = "Error: couldn't open ROM ";
inline constexpr const char* listOpenFailed = "Error: couldn't open sprite list ";
inline constexpr const char* endOfInput = "no file name given: the console input has ended";
inline constexpr const char* errorTop = "************ERROR************";
inline constexpr const char* errorBottom = "*****************************";
inline constexpr const char* success = "Sprites inserted successfully";
inline constexpr const char* unexpected = "unexpected failure: ";

// ROM image
inline constexpr const char* notExpanded = "Your ROM must be expanded";
inline constexpr const char* noHeader =
    "Your ROM has no 512-byte header (its size is a whole number of 32 KiB banks).\n"
    "Add the header before inserting sprites; nothing was written";
inline constexpr const char* romWriteFailed = "couldn't write to ROM ";
inline constexpr const char* romReadFailed = "couldn't read ROM ";
inline constexpr const char* tooLarge =
    "Your file won't fit in a bank.  Be sure you do not have an org statement\nin the .asm file";
inline constexpr const char* noFreeSpace = "Unable to find free space in yout ROM";
inline constexpr const char* cleaning = "cleaning up data from previous runs:";

// Main code
inline constexpr const char* mainCodeHeader = "\ninserting main code and table:";
inline constexpr const char* mainBinOpenFailed = "couldn't open .\\main.bin";
inline constexpr const char* mainOffOpenFailed = "couldn't open .\\main.off";

// Sprite list and configuration files
inline constexpr const char* listInvalid = "sprite list contains invalid data";
inline constexpr const char* numberTooLarge =
    "Custom sprite numbers E0-FF are undefined.  Please check your sprite list.\n"
    "See the readme for more information";
inline constexpr const char* numberNegative =
    "Custom sprite numbers below 00 are undefined.  Please check your sprite list.\n"
    "See the readme for more information";
inline constexpr const char* cfgOpenFailed = "couldn't open cfg file ";
inline constexpr const char* cfgInvalid = " contains invalid data";
inline constexpr const char* invalidType = "Invalid type number in ";

// Assembler run
inline constexpr const char* asmOpenFailed = "couldn't open asm file ";
inline constexpr const char* runningAssembler = "running TRASM.EXE";
inline constexpr const char* createFirst = "couldn't create .\\tmpasm.asm";
inline constexpr const char* createSecond = "couldn't create .\\tmpasm.asm on second pass";
inline constexpr const char* binFirst =
    "Couldn't open .\\tmpasm.bin.  Make sure TRASM.EXE is in the same directory\n"
    "and that it can run on your system.";
inline constexpr const char* binSecond = "couldn't open .\\tmpasm.bin on second pass";
inline constexpr const char* sizeChanged =
    "second pass yielded a different file size.  wtf, mate??";
inline constexpr const char* asmErrorTop = "\n*****************************";
inline constexpr const char* asmErrorIn = "Error detected in assembling ";
inline constexpr const char* asmErrorAdvice =
    "It is recommended that you abort Vesmark at this time.\n"
    "Do not continue unless you are absolutely sure of what you are doing.\n"
    "Trying to continue will probably corrupt you ROM!\n"
    "Do you want to take my advice and quit? (Type yes or no)";
inline constexpr const char* didNotAssemble = " didn't assemble correctly.";

// Game sprite replacement
inline constexpr const char* poison = "poison mushroom to replace sprite ";
inline constexpr const char* openFailed = "couldn't open ";

} // namespace msg

namespace msg {

// Progress lines (numbers in lowercase hexadecimal).
std::string deleted(std::int32_t length, std::int32_t fileOffset);
std::string wrote(std::int32_t length);
std::string tableStart(std::int32_t fileOffset);
std::string relocations(const std::string& offsets);
std::string insertingSprite(std::int32_t number);
std::string routineOffset(const char* routine, std::int32_t offset);

// Failures with a name or a number in them.
std::string mainOffTooShort(std::size_t count);
std::string mainOffHookOutside(std::int32_t offset, std::int32_t mainSize);
std::string mainOffRelocationOutside(std::int32_t offset, std::int32_t mainSize);
std::string markerMissing(const char* marker, const std::string& sourcePath);
std::string gameSpriteOutOfRange(const std::string& configPath, std::int32_t number);
std::string outsideReplacement(const std::string& configPath, const char* what, std::int32_t offset,
                               const std::string& path, std::int64_t length);

} // namespace msg
