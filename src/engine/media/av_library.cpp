#include "engine/media/av_library.h"

#include "engine/core/shared_library.h"

namespace engine::av {

#define OSTREL_AV_DEFINE(library, name) decltype(&::name) name = nullptr;
OSTREL_AV_FUNCTIONS(OSTREL_AV_DEFINE)
#undef OSTREL_AV_DEFINE

namespace {

// A library by the file name of the major version the headers describe.
std::string FileName(const char* name, int major) { return "lib" + std::string(name) + ".so." + std::to_string(major); }

// Opens the libraries and resolves the entry points; empty on success, else what failed.
std::string OpenAll() {
    SharedLibrary avutil, swscale, avcodec, avformat;
    const std::pair<SharedLibrary*, std::string> files[] = {
        // Each after those it needs.
        {&avutil, FileName("avutil", LIBAVUTIL_VERSION_MAJOR)},
        {&swscale, FileName("swscale", LIBSWSCALE_VERSION_MAJOR)},
        {&avcodec, FileName("avcodec", LIBAVCODEC_VERSION_MAJOR)},
        {&avformat, FileName("avformat", LIBAVFORMAT_VERSION_MAJOR)},
    };
    for (const auto& [library, file] : files) {
        std::string why;
        if (!library->Open(file, &why)) return "Video support is not available: " + why;
    }
    std::string missing;
#define OSTREL_AV_RESOLVE(library, function) library.Resolve(#function, function, missing);
    OSTREL_AV_FUNCTIONS(OSTREL_AV_RESOLVE)
#undef OSTREL_AV_RESOLVE
    if (!missing.empty()) return "Video support is not available: no entry point " + missing;
    av_log_set_level(AV_LOG_QUIET);
    return {};
}

}  // namespace

bool Load(std::string* error) {
    static LoadOnce once;
    return once.Run(OpenAll, error);
}

}  // namespace engine::av
