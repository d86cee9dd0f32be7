#include "platform/path.h"

#include <algorithm>

namespace platform {

std::filesystem::path nativePath(std::string_view name) {
#ifdef _WIN32
    return std::filesystem::path(std::string(name));
#else
    std::string mapped(name);
    std::replace(mapped.begin(), mapped.end(), '\\', '/');
    return std::filesystem::path(mapped);
#endif
}

bool isRootedName(std::string_view name) {
#ifndef _WIN32
    if (!name.empty() && name[0] == '/')
        return true;
#endif
    return name.size() >= 2 && (name[1] == ':' || (name[0] == '\\' && name[1] == '\\'));
}

} // namespace platform
