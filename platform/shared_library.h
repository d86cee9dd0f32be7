#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform {

// A library loaded at run time (dlopen, LoadLibrary) and unloaded with the
// object, so that a program can use a plug-in it does not link against.
class SharedLibrary {
  public:
    // The library at path, or nullopt with the system's reason in why.
    static std::optional<SharedLibrary> open(const std::string& path, std::string& why);

    // The address of an exported symbol, nullptr when it has none.
    void* symbol(const char* name) const;

  private:
    struct Unload {
        void operator()(void* handle) const;
    };
    explicit SharedLibrary(void* handle) : handle_(handle) {}
    std::unique_ptr<void, Unload> handle_;
};

} // namespace platform
