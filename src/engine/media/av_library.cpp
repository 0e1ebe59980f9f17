#include "engine/media/av_library.h"

#include <dlfcn.h>

#include <mutex>

namespace engine::av {

#define OSTREL_AV_DEFINE(library, name) decltype(&::name) name = nullptr;
OSTREL_AV_FUNCTIONS(OSTREL_AV_DEFINE)
#undef OSTREL_AV_DEFINE

namespace {

// A library by the file name of the major version the headers describe.
struct Library {
    std::string file;
    void* handle = nullptr;
};

std::string FileName(const char* name, int major) {
    return "lib" + std::string(name) + ".so." + std::to_string(major);
}

// Opens the libraries and resolves the entry points; empty on success, else what failed.
std::string OpenAll() {
    Library avutil{FileName("avutil", LIBAVUTIL_VERSION_MAJOR)};
    Library swscale{FileName("swscale", LIBSWSCALE_VERSION_MAJOR)};
    Library avcodec{FileName("avcodec", LIBAVCODEC_VERSION_MAJOR)};
    Library avformat{FileName("avformat", LIBAVFORMAT_VERSION_MAJOR)};
    for (Library* library : {&avutil, &swscale, &avcodec, &avformat}) {  // each after those it needs
        // Kept for the process: decoders and encoders may run on threads until it ends.
        library->handle = dlopen(library->file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!library->handle) {
            const char* why = dlerror();
            return "Video support is not available: " +
                   (why ? std::string(why) : "cannot load " + library->file);
        }
    }
    std::string missing;
#define OSTREL_AV_RESOLVE(library, function)                                           \
    function = reinterpret_cast<decltype(function)>(dlsym(library.handle, #function)); \
    if (!function && missing.empty()) missing = std::string(#function) + " in " + library.file;
    OSTREL_AV_FUNCTIONS(OSTREL_AV_RESOLVE)
#undef OSTREL_AV_RESOLVE
    if (!missing.empty()) return "Video support is not available: no entry point " + missing;
    av_log_set_level(AV_LOG_QUIET);
    return {};
}

}  // namespace

bool Load(std::string* error) {
    static std::once_flag once;
    static std::string failure;
    std::call_once(once, [] { failure = OpenAll(); });
    return failure.empty() || Fail(error, failure);
}

}  // namespace engine::av
