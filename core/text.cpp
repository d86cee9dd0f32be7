#include "core/text.h"

#include <algorithm>
#include <charconv>

std::string hex(std::int64_t value) {
    char digits[16];
    const auto bits = value < 0 ? std::uint64_t{static_cast<std::uint32_t>(value)}
                                : static_cast<std::uint64_t>(value);
    const auto result = std::to_chars(digits, digits + sizeof digits, bits, 16);
    return std::string(digits, result.ptr);
}

std::string hexUpper(std::uint64_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    while (digits < 16 && (value >> (4 * digits)) != 0)
        ++digits;
    std::string text(static_cast<std::size_t>(digits), '0');
    for (auto it = text.rbegin(); it != text.rend(); ++it, value >>= 4)
        *it = kDigits[value & 0xF];
    return text;
}

char toUpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string toUpperAscii(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return toUpperAscii(c); });
    return upper;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return toUpperAscii(x) == toUpperAscii(y); });
}
