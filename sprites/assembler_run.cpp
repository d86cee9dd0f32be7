#include "sprites/assembler_run.h"

#include "app/console.h"
#include "app/error.h"
#include "app/messages.h"
#include "platform/command.h"
#include "platform/path.h"

#include <filesystem>
#include <fstream>
#include <istream>

namespace {

constexpr const char* kSourceFile = ".\\tmpasm.asm";
constexpr const char* kOutputFile = ".\\tmpasm.bin";
constexpr const char* kErrorFile = ".\\TMPASM.ERR";
constexpr const char* kCommand = "trasm.exe tmpasm.asm -f > temp.log";

struct PassTexts {
    const char* cannotCreate;
    const char* cannotOpenOutput;
};
constexpr PassTexts kFirstPass{msg::createFirst, msg::binFirst};
constexpr PassTexts kSecondPass{msg::createSecond, msg::binSecond};

// Runs one assembler pass and returns what it wrote to tmpasm.bin.
std::vector<std::uint8_t> runPass(const Console& console, std::span<const std::uint8_t> source,
                                  std::int32_t bank, std::int32_t address, const PassTexts& texts) {
    // Output of an earlier sprite must never stand in for this one's.
    std::error_code ignored;
    std::filesystem::remove(platform::nativePath(kOutputFile), ignored);
    std::filesystem::remove(platform::nativePath(kErrorFile), ignored);
    // A new file rather than a truncated one: ext4 writes a truncated file
    // through to the disk when it is closed, one disk write per pass.
    if (std::filesystem::is_regular_file(platform::nativePath(kSourceFile), ignored))
        std::filesystem::remove(platform::nativePath(kSourceFile), ignored);

    {
        std::ofstream asmFile(platform::nativePath(kSourceFile),
                              std::ios::binary | std::ios::trunc);
        if (!asmFile.is_open())
            throw Error{texts.cannotCreate};
        const auto org = orgLine(bank, address);
        asmFile.write(reinterpret_cast<const char*>(org.data()), org.size());
        asmFile.write(reinterpret_cast<const char*>(source.data()),
                      static_cast<std::streamsize>(source.size()));
        asmFile.close();
        if (!asmFile)
            throw Error{texts.cannotCreate};
    }
    console.line(msg::runningAssembler);
    platform::runCommand(kCommand);

    std::ifstream output(platform::nativePath(kOutputFile), std::ios::binary);
    if (!output.is_open())
        throw Error{texts.cannotOpenOutput};
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(output), {});
}

} // namespace

std::array<std::uint8_t, 13> orgLine(std::int32_t bank, std::int32_t address) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    const auto digit = [&](std::int32_t value, int shift) {
        return static_cast<std::uint8_t>(kDigits[(value >> shift) & 0xF]);
    };
    return {'o',
            'r',
            'g',
            ' ',
            '$',
            digit(bank, 4),
            digit(bank, 0),
            digit(address, 12),
            digit(address, 8),
            digit(address, 4),
            digit(address, 0),
            '\r',
            '\n'};
}

std::vector<std::uint8_t> readSpriteSource(const std::string& sourcePath) {
    std::ifstream file(platform::nativePath(sourcePath), std::ios::binary);
    if (!file.is_open())
        throw Error{msg::asmOpenFailed + sourcePath};
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
}

std::int32_t assembleFirstPass(const Console& console, std::span<const std::uint8_t> source) {
    return static_cast<std::int32_t>(runPass(console, source, 0x00, 0x8000, kFirstPass).size());
}

std::vector<std::uint8_t> assembleSecondPass(const Console& console,
                                             std::span<const std::uint8_t> source,
                                             std::int32_t bank, std::int32_t address,
                                             std::int32_t firstPassSize) {
    auto code = runPass(console, source, bank, address, kSecondPass);
    if (std::ssize(code) != firstPassSize)
        throw Error{msg::sizeChanged};
    return code;
}

void checkAssemblerErrors(const Console& console, const std::string& sourcePath) {
    // No error file reads as an empty one.
    std::ifstream errors(platform::nativePath(kErrorFile));
    std::string word;
    while (errors >> word) {
        if (word != "Although")
            continue;
        console.line(msg::asmErrorTop);
        console.line(msg::asmErrorIn + sourcePath);
        console.line(msg::asmErrorAdvice);
        // One word; the end of input is no "no", and must not hang.
        std::string answer;
        console.in >> answer;
        if (answer != "no" && answer != "NO" && answer != "No" && answer != "nO")
            throw Error{sourcePath + msg::didNotAssemble};
    }
}
