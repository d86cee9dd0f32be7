#include "core/command_line.h"

#include "core/version.h"

#include <algorithm>

Word CommandLineReader::next() {
    const std::string_view text = arguments_[next_++];
    if (text == "--help" || text == "-h")
        return {Word::Kind::Help, text, {}, {}};
    if (text == "--version")
        return {Word::Kind::Version, text, {}, {}};
    const auto option = std::find_if(options_.begin(), options_.end(),
                                     [&](const OptionSpec& spec) { return spec.name == text; });
    if (option != options_.end()) {
        if (option->value.empty())
            return {Word::Kind::Option, text, {}, {}};
        if (atEnd())
            return {Word::Kind::Refused,
                    text,
                    {},
                    std::string(text) + " needs " + std::string(option->value)};
        return {Word::Kind::Option, text, arguments_[next_++], {}};
    }
    if (text.starts_with('-'))
        return {Word::Kind::Refused,
                text,
                {},
                "unknown option '" + std::string(text) +
                    "' (a file whose name starts with '-' is named ./" + std::string(text) + ")"};
    return {Word::Kind::Plain, text, {}, {}};
}

std::string unexpectedArgument(std::string_view word) {
    return "unexpected argument '" + std::string(word) + "'";
}

std::string versionLine(std::string_view program) {
    return std::string(program) + " " + kVersion;
}
