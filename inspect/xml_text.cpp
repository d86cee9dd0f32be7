#include "inspect/xml_text.h"

#include <cstdint>

namespace inspect {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// The length of the well-formed UTF-8 sequence at the start of `bytes`, or 0
// when it is ill-formed; `subpart` is then how many of its bytes begin a
// sequence (at least one), which a single U+FFFD replaces.
std::size_t sequenceLength(std::string_view bytes, std::size_t& subpart) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    std::uint8_t low = 0x80; // the second byte's range; later bytes take 80-BF
    std::uint8_t high = 0xBF;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing past U+10FFFF
    }
    subpart = 1;
    if (length == 0)
        return 0;
    for (std::size_t i = 1; i < length; ++i, low = 0x80, high = 0xBF) {
        if (i == bytes.size() || byte(i) < low || byte(i) > high)
            return 0;
        subpart = i + 1;
    }
    return length;
}

} // namespace

std::string xmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::size_t subpart = 0;
        const std::string_view rest = text.substr(at);
        const std::size_t length = sequenceLength(rest, subpart);
        if (length == 0) {
            out += kReplacement;
            at += subpart;
            continue;
        }
        const std::string_view character = rest.substr(0, length);
        at += length;
        if (character == "\xEF\xBF\xBE" || character == "\xEF\xBF\xBF") {
            out += kReplacement;
            continue;
        }
        switch (character[0]) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\t':
            out += "&#9;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            if (static_cast<std::uint8_t>(character[0]) < 0x20)
                out += kReplacement;
            else
                out += character;
        }
    }
    return out;
}

} // namespace inspect
