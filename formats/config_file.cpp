#include "formats/config_file.h"

#include "core/error.h"
#include "core/messages.h"
#include "formats/token_reader.h"

std::int32_t ConfigReader::nextNumber() {
    const auto value = readHexNumber(in_);
    if (!value)
        throw Error{text(Text::CfgInvalid, {path_})};
    return *value;
}

std::string ConfigReader::nextWord() {
    auto value = readWord(in_);
    if (!value)
        throw Error{text(Text::CfgInvalid, {path_})};
    return std::move(*value);
}
