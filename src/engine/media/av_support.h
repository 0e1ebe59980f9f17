#pragma once
// Small helpers shared by the engine's libav users (decoder, recorder). Internal to engine/media.

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <mutex>
#include <string>

namespace engine::av {

inline std::string Error(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

inline bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// The library's own console output is silenced; every failure reaches the caller as a message.
inline void QuietLibraryLog() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

}  // namespace engine::av
