#include "formats/token_reader.h"

#include <istream>

std::optional<std::int32_t> readHexNumber(std::istream& in) {
    std::int32_t value = 0;
    if (!(in >> std::hex >> value))
        return std::nullopt;
    return value;
}

std::optional<std::string> readWord(std::istream& in) {
    std::string word;
    if (!(in >> word))
        return std::nullopt;
    return word;
}
