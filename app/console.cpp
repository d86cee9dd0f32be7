#include "app/console.h"

#include <charconv>
#include <ostream>

void Console::line(std::string_view text) const {
    out << text << '\n';
    out.flush();
}

void Console::write(std::string_view text) const {
    out << text;
    out.flush();
}

std::string hex(std::int64_t value) {
    char digits[16];
    const auto bits = static_cast<std::uint32_t>(value);
    const auto result = std::to_chars(digits, digits + sizeof digits, bits, 16);
    return std::string(digits, result.ptr);
}
