#pragma once
// The engine's libav users (decoder, recorder) call libavformat, libavcodec, libswscale and
// libavutil through the pointers below, which Load fills on first use: a process that never
// touches video does not pay for loading the libraries (over a hundred shared objects) at start.
// Internal to engine/media.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <string>

// X(library, function) for each entry point used: library is avutil, avcodec, avformat or swscale.
#if LIBAVFORMAT_VERSION_INT >= AV_VERSION_INT(60, 15, 100)
#define OSTREL_AV_SIDE_DATA(X) X(avcodec, av_packet_side_data_get)
#else
#define OSTREL_AV_SIDE_DATA(X) X(avformat, av_stream_get_side_data)
#endif

#define OSTREL_AV_FUNCTIONS(X)                  \
    X(avutil, av_strerror)                      \
    X(avutil, av_log_set_level)                 \
    X(avutil, av_dict_set)                      \
    X(avutil, av_dict_free)                     \
    X(avutil, av_display_rotation_get)          \
    X(avutil, av_frame_alloc)                   \
    X(avutil, av_frame_free)                    \
    X(avutil, av_frame_unref)                   \
    X(avutil, av_frame_apply_cropping)          \
    X(avutil, av_frame_get_buffer)              \
    X(avutil, av_frame_make_writable)           \
    X(avutil, av_opt_set)                       \
    X(avutil, av_channel_layout_default)        \
    X(avutil, av_channel_layout_copy)           \
    X(avutil, av_rescale_q)                     \
    X(swscale, sws_getContext)                  \
    X(swscale, sws_getCachedContext)            \
    X(swscale, sws_scale)                       \
    X(swscale, sws_freeContext)                 \
    X(avcodec, avcodec_find_encoder)            \
    X(avcodec, avcodec_find_encoder_by_name)    \
    X(avcodec, avcodec_alloc_context3)          \
    X(avcodec, avcodec_free_context)            \
    X(avcodec, avcodec_parameters_to_context)   \
    X(avcodec, avcodec_parameters_from_context) \
    X(avcodec, avcodec_open2)                   \
    X(avcodec, avcodec_send_packet)             \
    X(avcodec, avcodec_receive_frame)           \
    X(avcodec, avcodec_send_frame)              \
    X(avcodec, avcodec_receive_packet)          \
    X(avcodec, avcodec_flush_buffers)           \
    X(avcodec, av_packet_alloc)                 \
    X(avcodec, av_packet_free)                  \
    X(avcodec, av_packet_unref)                 \
    X(avcodec, av_packet_rescale_ts)            \
    X(avformat, avformat_open_input)            \
    X(avformat, avformat_close_input)           \
    X(avformat, avformat_find_stream_info)      \
    X(avformat, av_find_best_stream)            \
    X(avformat, av_guess_frame_rate)            \
    X(avformat, av_read_frame)                  \
    X(avformat, av_seek_frame)                  \
    X(avformat, avformat_alloc_output_context2) \
    X(avformat, avformat_new_stream)            \
    X(avformat, avformat_write_header)          \
    X(avformat, av_interleaved_write_frame)     \
    X(avformat, av_write_trailer)               \
    X(avformat, avformat_free_context)          \
    X(avformat, avio_open)                      \
    X(avformat, avio_closep)                    \
    X(avformat, avio_feof)                      \
    OSTREL_AV_SIDE_DATA(X)

namespace engine::av {

// The entry points, each of the library's own type; null until Load has succeeded.
#define OSTREL_AV_DECLARE(library, name) extern decltype(&::name) name;
OSTREL_AV_FUNCTIONS(OSTREL_AV_DECLARE)
#undef OSTREL_AV_DECLARE

// Loads the libraries of the versions the engine was built against and resolves every entry point,
// once for the process (any thread); the libraries' own console output is silenced. False, with
// `error` naming the library or entry point, when they are not installed: video is then
// unavailable and every later call fails the same way.
bool Load(std::string* error);

inline std::string Error(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

inline bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

}  // namespace engine::av
