#include "app/driver.h"

#include "core/console.h"
#include "core/error.h"
#include "core/messages.h"
#include "core/version.h"
#include "insert/assembler_run.h"
#include "insert/inserter.h"
#include "platform/input_file.h"
#include "platform/path.h"
#include "platform/pause.h"

#include <exception>
#include <istream>
#include <optional>
#include <sstream>

std::string readFileName(std::string_view prompt, const Console& console) {
    console.write(prompt);
    std::string line;
    // Without this the prompt would repeat forever once the input has ended.
    if (!std::getline(console.in, line) && line.empty())
        throw Error{text(Text::EndOfInput)};
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // Windows gives a pasted path ("Copy as path") or a file dragged into the
    // console window in double quotes, which no Windows file name holds.
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
        line = line.substr(1, line.size() - 2);
    if (platform::isRootedName(line))
        return line;
    return ".\\" + line;
}

namespace {

// The name for an attempt: the command-line argument on the first try,
// then whatever the user types.
class NameSource {
  public:
    NameSource(std::optional<std::string_view> argument, TextId<0> prompt)
        : argument_(argument), prompt_(prompt) {}
    std::string next(const Console& console) {
        if (argument_) {
            const std::string name(*argument_);
            argument_.reset();
            return name;
        }
        return readFileName(text(prompt_), console);
    }

  private:
    std::optional<std::string_view> argument_;
    TextId<0> prompt_;
};

// The run deletes and rewrites the assembler's scratch files: a ROM or a
// sprite list that is one of them would be lost, so it is refused at once.
void refuseScratchFile(const std::string& name, std::string_view what) {
    if (const auto scratch = scratchFileSameAs(name))
        throw Error{text(Text::ScratchInput, {what, name, *scratch})};
}

RomImage openRom(NameSource names, const Console& console) {
    for (;;) {
        const std::string name = names.next(console);
        if (auto rom = RomImage::open(name)) {
            refuseScratchFile(name, "the ROM");
            return std::move(*rom);
        }
        console.line(text(Text::RomOpenFailed, {name}));
    }
}

// The list is read whole at once; it is no larger than the ROM.
std::istringstream openSpriteList(NameSource names, std::int64_t limit, const Console& console) {
    for (;;) {
        const std::string name = names.next(console);
        if (auto list = platform::readInputFile(name, limit, true)) {
            refuseScratchFile(name, "the sprite list");
            return std::istringstream(std::move(*list));
        }
        console.line(text(Text::ListOpenFailed, {name}));
    }
}

void reportFailure(const std::string& message, const Console& console) {
    console.line();
    console.line(text(Text::ErrorTop));
    console.line(message);
    console.line(text(Text::ErrorBottom));
    console.line();
}

// A single argument asking for the usage or the version is answered at
// once, without banner, prompts or pause; every other single argument is
// ignored, as any count but two is.
std::optional<int> answerQuestion(std::span<const std::string_view> arguments,
                                  const Console& console) {
    if (arguments.size() != 1)
        return std::nullopt;
    const std::string_view argument = arguments[0];
    if (argument == "--help" || argument == "-h" || argument == "/?") {
        console.line(text(Text::Usage));
        return 0;
    }
    if (argument == "--version") {
        console.line(text(Text::Version, {kVersion}));
        return 0;
    }
    return std::nullopt;
}

} // namespace

int runInserter(std::span<const std::string_view> arguments, const Console& console) {
    if (const std::optional<int> status = answerQuestion(arguments, console))
        return *status;
    console.line();
    console.line(text(Text::Banner, {kShortVersion}));
    console.line();

    const bool named = arguments.size() == 2;
    int status = 0;
    try {
        std::optional<RomImage> rom;
        std::optional<std::istringstream> list;
        try {
            rom = openRom({named ? std::optional(arguments[0]) : std::nullopt, Text::RomPrompt},
                          console);
            list = openSpriteList(
                {named ? std::optional(arguments[1]) : std::nullopt, Text::ListPrompt}, rom->size(),
                console);
            Inserter inserter(*rom, *list, console);
            inserter.cleanPreviousRuns();
            inserter.installMainCode();
            inserter.insertSprites();
            // Only a run that got this far changes the file; the success
            // line below means the ROM is on the disk.
            rom->commit();
            list.reset();
            rom->close();
        } catch (...) {
            // Both files are closed before the report, sprite list first;
            // the ROM is closed without a commit, so it stays as it was.
            list.reset();
            if (rom) {
                try {
                    rom->close();
                } catch (const Error&) {
                    // The first failure is the one to report.
                }
            }
            throw;
        }
        console.line();
        console.line(text(Text::Success));
        console.line();
    } catch (const Error& error) {
        reportFailure(error.message, console);
        status = 1;
    } catch (const std::exception& error) {
        reportFailure(text(Text::Unexpected, {error.what()}), console);
        status = 1;
    }
    platform::pause(console);
    return status;
}
