// trasm.exe: assembles FILE.asm into FILE.bin and FILE.ERR in the working
// folder, as the inserter runs it ("trasm.exe tmpasm.asm -f > temp.log").
#include "asm/diagnostics.h"
#include "asm/trasm.h"
#include "core/text.h"
#include "core/version.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr int kExitErrors = 1;
constexpr int kExitUsage = 2;

struct CommandLine {
    std::string source;
    std::string output;
    std::string listing;
    bool lorom = false;
};

bool writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

int usageError(trasm::Message id, std::initializer_list<std::string_view> args) {
    std::cerr << "trasm: " << trasm::formatMessage(id, args) << '\n'
              << trasm::formatMessage(trasm::Message::Usage) << '\n';
    return kExitUsage;
}

// What the inserter tells about the sprite it runs this for: see the usage
// text. Another assembler in this one's place ignores it, and so does a run
// of trasm.exe on its own.
struct Environment {
    std::string sourceName;
    std::uint32_t sourceLine = 1;
    bool toStandardError = false;
};

Environment readEnvironment() {
    Environment environment;
    if (const char* name = std::getenv("TRASM_SOURCE"))
        environment.sourceName = name;
    if (const char* line = std::getenv("TRASM_SOURCE_LINE")) {
        const std::string_view text = line;
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc{} && end == text.data() + text.size() && value > 0)
            environment.sourceLine = value;
    }
    if (const char* stream = std::getenv("TRASM_DIAGNOSTICS"))
        environment.toStandardError = std::string_view(stream) == "stderr";
    return environment;
}

} // namespace

int main(int argc, char** argv) {
    CommandLine cl;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << trasm::formatMessage(trasm::Message::Usage) << '\n';
            return 0;
        }
        if (arg == "--version") {
            std::cout << trasm::formatMessage(trasm::Message::Version, {kVersion}) << '\n';
            return 0;
        }
        if (arg == "-f")
            continue; // flat output is the only format
        if (arg == "--lorom") {
            cl.lorom = true;
            continue;
        }
        if (arg == "-o" || arg == "-l") {
            if (i + 1 >= argc)
                return usageError(trasm::Message::OptionNeedsValue, {arg});
            (arg == "-o" ? cl.output : cl.listing) = argv[++i];
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-')
            return usageError(trasm::Message::UnknownOption, {arg});
        if (!cl.source.empty())
            return usageError(trasm::Message::UnknownOption, {arg});
        cl.source = arg;
    }
    if (cl.source.empty())
        return usageError(trasm::Message::NoSourceFile, {});

    // Outputs go to the working folder: FILE.bin and FILE.ERR, the error
    // file's name upper-cased as the inserter opens it (TMPASM.ERR).
    const std::string stem = std::filesystem::path(cl.source).stem().string();
    const std::string errName = toUpperAscii(stem) + ".ERR";
    const std::string binName = cl.output.empty() ? stem + ".bin" : cl.output;

    trasm::DiskReader reader;
    trasm::Options options;
    options.listing = !cl.listing.empty();
    options.lorom = cl.lorom;
    const Environment environment = readEnvironment();
    options.sourceName = environment.sourceName;
    options.sourceLine = environment.sourceLine;
    trasm::Result result = trasm::assemble(cl.source, reader, options);
    std::ostream& diagnostics = environment.toStandardError ? std::cerr : std::cout;
    if (!result.assembled) {
        // Nothing to write: a .bin would pass for an assembled empty source.
        std::cerr << trasm::renderReport(result);
        return kExitErrors;
    }

    // A file that cannot be written is an error of the run like any other,
    // so the error file says "Although" and the status is 1.
    auto cannotWrite = [&result](const std::string& path) {
        result.diagnostics.push_back(
            trasm::Diagnostic{trasm::Severity::Error,
                              trasm::formatMessage(trasm::Message::CannotWrite, {path}),
                              path,
                              0,
                              {},
                              0});
        ++result.errors;
    };
    const std::string_view bytes(reinterpret_cast<const char*>(result.bytes.data()),
                                 result.bytes.size());
    if (!writeFile(binName, bytes))
        cannotWrite(binName);
    if (!cl.listing.empty() && !writeFile(cl.listing, trasm::renderListing(result)))
        cannotWrite(cl.listing);
    const std::string report = trasm::renderReport(result);
    const bool errWritten = writeFile(errName, report);
    diagnostics << report;
    if (!errWritten)
        diagnostics << errName
                    << ": error: " << trasm::formatMessage(trasm::Message::CannotWrite, {errName})
                    << '\n';
    diagnostics.flush();
    std::cout << trasm::formatMessage(trasm::Message::Assembled,
                                      {binName,
                                       trasm::counted(std::ssize(result.bytes), "byte", "bytes"),
                                       hexUpper(result.origin & 0xFFFFFF, 6),
                                       trasm::counted(result.errors, "error", "errors"),
                                       trasm::counted(result.warnings, "warning", "warnings")})
              << '\n';
    return result.errors > 0 || !errWritten ? kExitErrors : 0;
}
