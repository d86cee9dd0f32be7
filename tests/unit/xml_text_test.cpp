// The map's text: XML's special characters escaped, and what XML 1.0 cannot
// hold replaced, bytes that are no UTF-8 the way the JSON writer does.

#include "inspect/xml_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using inspect::xmlText;

const std::string kReplacement = "\xEF\xBF\xBD";

TEST(XmlText, EscapesWhatXmlGivesMeaningToAndKeepsTheRest) {
    struct Case {
        std::string text;
        std::string xml;
    };
    const Case cases[] = {
        {"rom.smc", "rom.smc"},
        {"a&b<c>d\"e'f\\g", "a&amp;b&lt;c&gt;d&quot;e'f\\g"},
        {"\t\n\r", "&#9;&#10;&#13;"},
        {std::string("a\0b\x01\x1F\x7F", 6),
         "a" + kReplacement + "b" + kReplacement + kReplacement + "\x7F"},
        {"é名😀\xC2\x80", "é名😀\xC2\x80"},
        {"\xEF\xBF\xBE\xEF\xBF\xBF", kReplacement + kReplacement}, // no XML characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(xmlText(c.text), c.xml);
    }
}

// Each ill-formed sequence becomes one U+FFFD, as nlohmann-json's writer
// replaces it in the JSON.
TEST(XmlText, ReplacesBytesThatAreNoUtf8AsTheJsonWriterDoes) {
    const std::string cases[] = {
        "\xFF",
        "x\xFFy",
        "a\xC3",
        "\xE2\x82x",
        "\xED\xA0\x80",
        "\xC0\xAF",
        "\xE0\x80\xAF",
        "\xF4\x90\x80\x80",
        "\xF0\x9F\x98",
        "\xF0\x9F\x98\xF0",
        "\x80\xBF",
        "\xF8\x88\x80\x80\x80",
        "\xE2\x82\xAC\xFE",
        "\xC3\xA9\xC3",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(::testing::PrintToString(text));
        const std::string json =
            nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        const std::string replaced = json.substr(1, json.size() - 2);
        EXPECT_NE(replaced.find(kReplacement), std::string::npos);
        EXPECT_EQ(xmlText(text), replaced);
    }
}

} // namespace
