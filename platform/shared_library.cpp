#include "platform/shared_library.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace platform {

#ifdef _WIN32

namespace {

std::wstring wide(const std::string& utf8) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, text.data(), length);
    text.resize(text.size() - 1);
    return text;
}

} // namespace

std::optional<SharedLibrary> SharedLibrary::open(const std::string& path, std::string& why) {
    HMODULE module = LoadLibraryW(wide(path).c_str());
    if (!module) {
        why = "Windows error " + std::to_string(GetLastError());
        return std::nullopt;
    }
    return SharedLibrary(reinterpret_cast<void*>(module));
}

void* SharedLibrary::symbol(const char* name) const {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_.get()), name));
}

void SharedLibrary::Unload::operator()(void* handle) const {
    FreeLibrary(static_cast<HMODULE>(handle));
}

#else

std::optional<SharedLibrary> SharedLibrary::open(const std::string& path, std::string& why) {
    // RTLD_LOCAL keeps the plug-in's symbols to itself; a path without a
    // slash would be searched for on the library path, so make it explicit.
    const std::string explicitPath = path.find('/') == std::string::npos ? "./" + path : path;
    void* handle = dlopen(explicitPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        why = reason ? reason : "unknown reason";
        return std::nullopt;
    }
    return SharedLibrary(handle);
}

void* SharedLibrary::symbol(const char* name) const {
    return dlsym(handle_.get(), name);
}

void SharedLibrary::Unload::operator()(void* handle) const {
    dlclose(handle);
}

#endif

} // namespace platform
