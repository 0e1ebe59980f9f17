#include "engine/archive/zip_library.h"

#include "engine/core/shared_library.h"

// libzip 1.x installs its library as soname 4.
static_assert(LIBZIP_VERSION_MAJOR == 1, "the archive code names libzip's soname for version 1");

namespace engine::libzip {

#define OSTREL_ZIP_DEFINE(name) decltype(&::name) name = nullptr;
OSTREL_ZIP_FUNCTIONS(OSTREL_ZIP_DEFINE)
#undef OSTREL_ZIP_DEFINE

namespace {

// Opens the library and resolves the entry points; empty on success, else what failed.
std::string OpenAll() {
    SharedLibrary library;
    std::string why;
    if (!library.Open("libzip.so.4", &why)) return "the archive library is not available: " + why;
    std::string missing;
#define OSTREL_ZIP_RESOLVE(function) library.Resolve(#function, function, missing);
    OSTREL_ZIP_FUNCTIONS(OSTREL_ZIP_RESOLVE)
#undef OSTREL_ZIP_RESOLVE
    if (!missing.empty()) return "the archive library is not available: no entry point " + missing;
    return {};
}

}  // namespace

bool Load(std::string* error) {
    static LoadOnce once;
    return once.Run(OpenAll, error);
}

}  // namespace engine::libzip
