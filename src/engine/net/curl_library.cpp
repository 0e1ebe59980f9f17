#include "engine/net/curl_library.h"

#include "engine/core/shared_library.h"

namespace engine::curl {

#define OSTREL_CURL_DEFINE(name) decltype(&::name) name = nullptr;
OSTREL_CURL_FUNCTIONS(OSTREL_CURL_DEFINE)
#undef OSTREL_CURL_DEFINE

namespace {

// Opens the library and resolves the entry points; empty on success, else what failed.
std::string OpenAll() {
    SharedLibrary library;
    std::string why;
    if (!library.Open("libcurl.so.4", &why)) return "The network client is not available: " + why;
    std::string missing;
#define OSTREL_CURL_RESOLVE(function) library.Resolve(#function, function, missing);
    OSTREL_CURL_FUNCTIONS(OSTREL_CURL_RESOLVE)
#undef OSTREL_CURL_RESOLVE
    if (!missing.empty()) return "The network client is not available: no entry point " + missing;
    return {};
}

}  // namespace

bool Load(std::string* error) {
    static LoadOnce once;
    return once.Run(OpenAll, error);
}

}  // namespace engine::curl
