#include "core/placeholders.h"

std::string fillPattern(std::string_view pattern, std::span<const std::string_view> args) {
    std::string result;
    result.reserve(pattern.size() + 32);
    auto arg = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
            if (arg != args.end())
                result += *arg++;
            ++i;
            continue;
        }
        result += pattern[i];
    }
    return result;
}
