#pragma once

// Text as the character data of an XML 1.0 document.

#include <string>
#include <string_view>

namespace inspect {

// `text` with & < > " escaped, tab, line feed and carriage return as
// character references, so that a parser gives them back, and whatever
// XML 1.0 cannot hold as U+FFFD: bytes that are no UTF-8 (each invalid
// sequence as one, the way the JSON writer replaces them), the other
// control characters, U+FFFE and U+FFFF.
std::string xmlText(std::string_view text);

} // namespace inspect
