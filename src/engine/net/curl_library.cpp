#include "engine/net/curl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace engine::curl {

#define OSTREL_CURL_DEFINE(name) decltype(&::name) name = nullptr;
OSTREL_CURL_FUNCTIONS(OSTREL_CURL_DEFINE)
#undef OSTREL_CURL_DEFINE

namespace {

// Opens the library and resolves the entry points; empty on success, else what failed.
std::string OpenAll() {
    constexpr const char* kFile = "libcurl.so.4";
    // Kept for the process: transfers may run on threads until it ends.
    void* handle = dlopen(kFile, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        const char* why = dlerror();
        return "The network client is not available: " + (why ? std::string(why) : "cannot load " + std::string(kFile));
    }
    std::string missing;
#define OSTREL_CURL_RESOLVE(function)                                           \
    function = reinterpret_cast<decltype(function)>(dlsym(handle, #function)); \
    if (!function && missing.empty()) missing = #function;
    OSTREL_CURL_FUNCTIONS(OSTREL_CURL_RESOLVE)
#undef OSTREL_CURL_RESOLVE
    if (!missing.empty()) return "The network client is not available: no entry point " + missing + " in " + kFile;
    return {};
}

}  // namespace

bool Load(std::string* error) {
    static std::once_flag once;
    static std::string failure;
    std::call_once(once, [] { failure = OpenAll(); });
    if (!failure.empty() && error) *error = failure;
    return failure.empty();
}

}  // namespace engine::curl
