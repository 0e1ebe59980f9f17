/*
 * Decodes one video stream of a file through FFmpeg and hands each frame out as an RGBA32 texture.
 * Open sets up the demuxer, the codec and the stream's timing. A read then runs Advance, where
 * Decode feeds packets until the codec yields a frame and the frame gets its time and index, and
 * Convert crops, scales and flips it. A seek lands on a key frame, decodes forward and leaves the
 * wanted frame parked for the next read. Reads share one frame and one packet, so each call
 * continues from the position the previous one left.
 */
#include "engine/media/video_decoder.h"
#include "engine/media/av_library.h"


#include <cmath>
#include <cstring>
#include <mutex>
#include <system_error>
#include <vector>

#include "engine/gfx/cover_fit.h"
#include "engine/gfx/texture2d.h"

namespace engine {
namespace {

// Frame rate assumed when the file states none.
constexpr AVRational kFallbackFrameRate{25, 1};

using av::Fail;

// A display matrix is nine 32-bit integers, so smaller side data is treated as absent. The pointer
// refers to memory owned by the stream and is valid only while the file stays open.
const int32_t* DisplayMatrix(const AVStream* stream) {
#if LIBAVFORMAT_VERSION_INT >= AV_VERSION_INT(60, 15, 100)
    const AVPacketSideData* sd = av::av_packet_side_data_get(
        stream->codecpar->coded_side_data, stream->codecpar->nb_coded_side_data, AV_PKT_DATA_DISPLAYMATRIX);
    if (!sd || sd->size < 9 * sizeof(int32_t)) return nullptr;
    return reinterpret_cast<const int32_t*>(sd->data);
#else
    size_t size = 0;
    const uint8_t* data = av::av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!data || size < 9 * sizeof(int32_t)) return nullptr;
    return reinterpret_cast<const int32_t*>(data);
#endif
}

// The matrix rotates counter-clockwise by the angle it reports; showing the frames upright takes
// the opposite, clockwise turn.
int ClockwiseRotation(const AVStream* stream) {
    const int32_t* matrix = DisplayMatrix(stream);
    if (!matrix) return 0;
    double counterClockwise = av::av_display_rotation_get(matrix);
    // A matrix with a zero scale has no angle and yields NaN, which lround cannot turn into a
    // meaningful integer.
    if (!std::isfinite(counterClockwise)) return 0;
    // The remainder keeps its sign in C++, hence the correction below: a reported 90 becomes -90
    // and then 270, a reported -90 becomes 90 directly.
    int degrees = static_cast<int>(std::lround(-counterClockwise)) % 360;
    return degrees < 0 ? degrees + 360 : degrees;
}

}  // namespace

// A non-null `format` is what marks the decoder as open; when Open returns true, the codec, packet
// and frame exist as well. The scaler is only created by the first conversion.
struct VideoDecoder::Impl {
    std::filesystem::path path;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int streamIndex = -1;
    AVRational timeBase{0, 1};
    AVRational rate{0, 1};
    // Streams need not start at timestamp 0. With a start of 9000 in a 1/90000 time base, a frame
    // stamped 12600 lies at (12600 - 9000) / 90000 = 0.04 s, which is frame 1 at 25 fps.
    int64_t startPts = 0;

    int width = 0;
    int height = 0;
    double frameRate = 0;
    int64_t frameCount = 0;
    bool frameCountIsEstimate = false;
    double duration = 0;
    int rotation = 0;

    bool decodedAny = false;  // since opening or the last seek
    // A frame decoded by a seek, waiting to be delivered by the next read.
    bool pending = false;
    // Also the base for timing frames that carry no timestamp, so a seek sets it to the index
    // before its target.
    int64_t currentIndex = -1;
    double currentTime = 0;
    std::vector<uint8_t> scratch;

    ~Impl() { Release(); }

    // Also runs on a half-opened decoder when Open fails midway, so each object is checked on its
    // own. The calls that take a pointer's address null it themselves; sws_freeContext does not,
    // hence the explicit reset. A second call finds nothing left to free.
    void Release() {
        // Each exists only once the libraries are loaded.
        if (scaler) av::sws_freeContext(scaler);
        scaler = nullptr;
        if (frame) av::av_frame_free(&frame);
        if (packet) av::av_packet_free(&packet);
        if (codec) av::avcodec_free_context(&codec);
        if (format) av::avformat_close_input(&format);
        streamIndex = -1;
        width = height = 0;
        frameRate = duration = 0;
        frameCount = 0;
        frameCountIsEstimate = false;
        rotation = 0;
        pending = decodedAny = false;
        currentIndex = -1;
        currentTime = 0;
        scratch.clear();
        path.clear();
    }

    std::string Name() const { return "video " + path.string(); }

    double FrameTime(const AVFrame& f) const {
        int64_t pts = f.best_effort_timestamp;
        // A frame without a timestamp is taken to follow directly on the current one: after index
        // 9 at 25 fps it gets 10 / 25 = 0.4 s.
        if (pts == AV_NOPTS_VALUE) return (currentIndex + 1) / frameRate;
        return (pts - startPts) * av_q2d(timeBase);
    }

    // Rounds to the nearest index because container timestamps are often coarse: at 30 fps with
    // millisecond stamps, frame 1 is stamped 33, and 0.033 * 30 = 0.99 must still give 1.
    int64_t FrameIndex(double time) const { return static_cast<int64_t>(std::llround(time * frameRate)); }

    // Decodes the next frame of the stream into `frame`.
    VideoReadResult Decode(std::string* error) {
        // The parked frame still sits in `frame`, so this has to come before the unref below,
        // which would discard it.
        if (pending) {
            pending = false;
            return VideoReadResult::Frame;
        }
        av::av_frame_unref(frame);
        int lastPacketError = 0;
        // The codec is asked for a frame first and fed only when it answers EAGAIN, since one
        // packet may yield no frame or several.
        for (;;) {
            int r = av::avcodec_receive_frame(codec, frame);
            if (r == 0) {
                decodedAny = true;
                return VideoReadResult::Frame;
            }
            if (r == AVERROR_EOF) {
                // A drained codec keeps answering EOF, so further reads at the end return
                // EndOfStream again until a seek flushes it.
                if (decodedAny) return VideoReadResult::EndOfStream;
                Fail(error, "Cannot decode any frame of " + Name() +
                                (lastPacketError != 0 ? ": " + av::Error(lastPacketError) : std::string()));
                return VideoReadResult::Error;
            }
            // A damaged frame is skipped; the stream fails only when it yields no frame at all.
            if (r == AVERROR_INVALIDDATA) {
                lastPacketError = r;
                continue;
            }
            if (r != AVERROR(EAGAIN)) {
                Fail(error, "Cannot decode " + Name() + ": " + av::Error(r));
                return VideoReadResult::Error;
            }
            r = av::av_read_frame(format, packet);
            if (r < 0) {
                // Reading can stop at the end of a file with a code other than EOF, so the I/O
                // layer's own end flag counts as the end too.
                bool atEnd = r == AVERROR_EOF || (format->pb && av::avio_feof(format->pb));
                if (!atEnd) {
                    Fail(error, "Cannot read " + Name() + ": " + av::Error(r));
                    return VideoReadResult::Error;
                }
                // A null packet starts draining: frames the codec holds back for reordering or
                // threading come out of the next receives, and only then EOF. Without it the last
                // frames would be lost.
                av::avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index != streamIndex) {
                av::av_packet_unref(packet);
                continue;
            }
            r = av::avcodec_send_packet(codec, packet);
            // The codec holds its own reference to data it accepted, so the packet can be released
            // at once, whatever the result, and reused for the next read.
            av::av_packet_unref(packet);
            if (r == AVERROR_INVALIDDATA) {
                lastPacketError = r;
            } else if (r < 0) {
                Fail(error, "Cannot decode " + Name() + ": " + av::Error(r));
                return VideoReadResult::Error;
            }
        }
    }

    VideoReadResult Advance(std::string* error) {
        if (!format) {
            Fail(error, "No video is open");
            return VideoReadResult::Error;
        }
        VideoReadResult result = Decode(error);
        if (result != VideoReadResult::Frame) return result;
        // The time has to be computed first: FrameTime still needs the index of the previous frame
        // when this one has no timestamp.
        currentTime = FrameTime(*frame);
        currentIndex = FrameIndex(currentTime);
        return result;
    }

    // Converts the decoded frame into an RGBA32 texture of outWidth x outHeight (0 x 0: the frame's
    // own size), covering and cropping the centre when the shapes differ.
    bool Convert(Texture2D& target, int outWidth, int outHeight, std::string* error) {
        if (outWidth <= 0 || outHeight <= 0) outWidth = frame->width, outHeight = frame->height;
        if (outWidth != frame->width || outHeight != frame->height) {
            const CoverRegion region = CoverFit(frame->width, frame->height, outWidth, outHeight);
            // Rows are cut from the top here: the decoder's frames are top row first.
            frame->crop_left = static_cast<size_t>(std::lround(region.x0));
            frame->crop_top = static_cast<size_t>(std::lround(region.y0));
            // The right and bottom crops are what remains beside the region: in a frame 1920 wide,
            // a region at x0 = 420 with width 1080 leaves 1920 - 420 - 1080 = 420.
            frame->crop_right = frame->width - frame->crop_left - static_cast<size_t>(std::lround(region.width));
            frame->crop_bottom = frame->height - frame->crop_top - static_cast<size_t>(std::lround(region.height));
            // Cropping moves the data pointers and shrinks the frame's width and height in place,
            // without copying pixels, so the source size for the scaler is read only afterwards.
            // The flag permits unaligned pointers instead of giving up part of the crop for
            // alignment.
            if (av::av_frame_apply_cropping(frame, AV_FRAME_CROP_UNALIGNED) < 0)
                return Fail(error, "Cannot crop the frames of " + Name());
        }
        int sw = frame->width;
        int sh = frame->height;
        int w = outWidth;
        int h = outHeight;
        // One shrinking axis is enough to choose area filtering. With equal sizes only the pixel
        // format is converted.
        const int flags = w < sw || h < sh ? SWS_AREA : w == sw && h == sh ? SWS_BILINEAR : SWS_BICUBIC;
        // Keeps the context while sizes, format and flags stay the same; otherwise the old one is
        // freed and a new one returned. The result must therefore replace the stored pointer even
        // when it is null.
        scaler = av::sws_getCachedContext(scaler, sw, sh, static_cast<AVPixelFormat>(frame->format), w, h,
                                      AV_PIX_FMT_RGBA, flags, nullptr, nullptr, nullptr);
        if (!scaler) return Fail(error, "Cannot convert the frames of " + Name() + " to RGBA");
        size_t rowBytes = static_cast<size_t>(w) * 4;
        // Rounds the row up to a multiple of 64 bytes: 100 pixels take 400 bytes and get a stride
        // of 448. The scaler writes into this padded buffer rather than straight into the tightly
        // packed texture.
        int stride = static_cast<int>((rowBytes + 63) / 64 * 64);
        scratch.resize(static_cast<size_t>(stride) * h + 64);
        uint8_t* planes[4] = {scratch.data(), nullptr, nullptr, nullptr};
        int strides[4] = {stride, 0, 0, 0};
        av::sws_scale(scaler, frame->data, frame->linesize, 0, sh, planes, strides);

        if (target.width() != w || target.height() != h || target.format() != TextureFormat::RGBA32) {
            if (!target.Reinitialize(w, h, TextureFormat::RGBA32)) {
                return Fail(error, "A frame of " + Name() + " does not fit a texture");
            }
        }
        // The decoder delivers the top row first; textures keep the bottom row first.
        std::span<uint8_t> out = target.GetRawTextureData();
        // Only the pixel bytes of each row are copied, so the padding stays behind. With 1080
        // rows, scratch row 0 lands in texture row 1079 and row 1079 in row 0.
        for (int y = 0; y < h; ++y) {
            std::memcpy(out.data() + static_cast<size_t>(h - 1 - y) * rowBytes,
                        scratch.data() + static_cast<size_t>(y) * stride, rowBytes);
        }
        target.Apply();
        return true;
    }
};

VideoDecoder::VideoDecoder() : impl_(std::make_unique<Impl>()) {}
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Open(const std::filesystem::path& path, std::string* error) {
    Close();
    Impl& d = *impl_;

    std::error_code ec;
    // The error_code overload does not throw; a path whose status cannot be determined then counts
    // as not found.
    auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) return Fail(error, "Video file not found: " + path.string());
    if (!std::filesystem::is_regular_file(status)) return Fail(error, "Not a video file: " + path.string());
    if (!av::Load(error)) return false;

    // Only the file protocol, for the file itself and for anything the container opens.
    AVDictionary* options = nullptr;
    av::av_dict_set(&options, "protocol_whitelist", "file", 0);
    // The explicit prefix keeps a file name containing a colon from being parsed as a protocol.
    std::string url = "file:" + path.string();
    int r = av::avformat_open_input(&d.format, url.c_str(), nullptr, &options);
    av::av_dict_free(&options);
    if (r < 0) {
        // On failure avformat_open_input has already freed the context, so nothing may be left
        // here for Release to close.
        d.format = nullptr;
        return Fail(error, "Cannot open video " + path.string() + ": " + av::Error(r));
    }
    d.path = path;
    // From here on a failure has to give back whatever was set up so far, so that isOpen turns
    // false again.
    auto fail = [&](std::string message) {
        d.Release();
        return Fail(error, std::move(message));
    };

    // Some containers describe their streams only in the packets, so this may read ahead; those
    // packets are buffered and still reach av_read_frame.
    r = av::avformat_find_stream_info(d.format, nullptr);
    if (r < 0) return fail("Cannot read the streams of video " + path.string() + ": " + av::Error(r));
    const AVCodec* decoder = nullptr;
    r = av::av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (r == AVERROR_DECODER_NOT_FOUND) return fail("No decoder for the video stream of " + path.string());
    if (r < 0 || !decoder) return fail("No video stream in " + path.string());
    d.streamIndex = r;
    AVStream* stream = d.format->streams[r];

    d.codec = av::avcodec_alloc_context3(decoder);
    if (!d.codec) return fail("Out of memory opening " + path.string());
    r = av::avcodec_parameters_to_context(d.codec, stream->codecpar);
    if (r >= 0) {
        // Has to be set before avcodec_open2, which sets up the threads.
        d.codec->thread_count = 0;  // as many as the machine has
        r = av::avcodec_open2(d.codec, decoder, nullptr);
    }
    if (r < 0) return fail("Cannot start the decoder for " + path.string() + ": " + av::Error(r));
    if (d.codec->width <= 0 || d.codec->height <= 0)
        return fail("Video " + path.string() + " has no frame size");

    d.packet = av::av_packet_alloc();
    d.frame = av::av_frame_alloc();
    if (!d.packet || !d.frame) return fail("Out of memory opening " + path.string());

    d.width = d.codec->width;
    d.height = d.codec->height;
    d.timeBase = stream->time_base;
    d.startPts = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    d.rate = av::av_guess_frame_rate(d.format, stream, nullptr);
    // Keeps the rate positive, which the division in FrameTime and the inverted rate in
    // SeekToFrame rely on.
    if (d.rate.num <= 0 || d.rate.den <= 0) d.rate = kFallbackFrameRate;
    d.frameRate = av_q2d(d.rate);
    // The stream's own duration is preferred and counts in its time base; the container's counts
    // in AV_TIME_BASE units. With neither, the duration stays 0.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        d.duration = stream->duration * av_q2d(stream->time_base);
    } else if (d.format->duration != AV_NOPTS_VALUE && d.format->duration > 0) {
        d.duration = static_cast<double>(d.format->duration) / AV_TIME_BASE;
    }
    if (stream->nb_frames > 0) {
        d.frameCount = stream->nb_frames;
    } else {
        // 10 s at 25 fps give 250 frames. An unknown duration gives 0, which is still marked as an
        // estimate so that SeekToFrame does not refuse indices because of it.
        d.frameCount = static_cast<int64_t>(std::llround(d.duration * d.frameRate));
        d.frameCountIsEstimate = true;
    }
    d.rotation = ClockwiseRotation(stream);
    return true;
}

void VideoDecoder::Close() { impl_->Release(); }
bool VideoDecoder::isOpen() const { return impl_->format != nullptr; }
const std::filesystem::path& VideoDecoder::path() const { return impl_->path; }
int VideoDecoder::width() const { return impl_->width; }
int VideoDecoder::height() const { return impl_->height; }
double VideoDecoder::frameRate() const { return impl_->frameRate; }
int64_t VideoDecoder::frameCount() const { return impl_->frameCount; }
bool VideoDecoder::frameCountIsEstimate() const { return impl_->frameCountIsEstimate; }
double VideoDecoder::duration() const { return impl_->duration; }
int VideoDecoder::rotation() const { return impl_->rotation; }
int64_t VideoDecoder::currentFrameIndex() const { return impl_->currentIndex; }
double VideoDecoder::currentFrameTime() const { return impl_->currentTime; }

VideoReadResult VideoDecoder::ReadNextFrame(Texture2D& target, std::string* error) {
    VideoReadResult result = impl_->Advance(error);
    // When the conversion fails the frame is already consumed: the current index counts it and the
    // next read goes on to the one after.
    if (result == VideoReadResult::Frame && !impl_->Convert(target, 0, 0, error)) return VideoReadResult::Error;
    return result;
}

VideoReadResult VideoDecoder::ReadNextFrame(Texture2D& target, int width, int height, std::string* error) {
    VideoReadResult result = impl_->Advance(error);
    if (result == VideoReadResult::Frame && !impl_->Convert(target, width, height, error))
        return VideoReadResult::Error;
    return result;
}

VideoReadResult VideoDecoder::SkipNextFrame(std::string* error) { return impl_->Advance(error); }

bool VideoDecoder::SeekToFrame(int64_t index, std::string* error) {
    Impl& d = *impl_;
    if (!d.format) return Fail(error, "No video is open");
    if (index < 0) return Fail(error, "Frame " + std::to_string(index) + " does not exist");
    // Only a recorded count can refuse an index up front; past an estimate, the decoding loop
    // below finds the real end.
    if (!d.frameCountIsEstimate && index >= d.frameCount) {
        return Fail(error, "Frame " + std::to_string(index) + " is beyond the last frame of " + d.Name() +
                               " (" + std::to_string(d.frameCount) + " frames)");
    }
    // Converts the index from units of one frame to the stream's time base: index 50 at 25 fps is
    // 2 s, or 25600 in a 1/12800 base, counted from the stream's start.
    int64_t target = d.startPts + av::av_rescale_q(index, av_inv_q(d.rate), d.timeBase);
    int r = av::av_seek_frame(d.format, d.streamIndex, target, AVSEEK_FLAG_BACKWARD);
    if (r < 0) return Fail(error, "Cannot seek in " + d.Name() + ": " + av::Error(r));
    // Drops frames buffered from the old position and ends draining; without it a decoder that had
    // reached the end would go on reporting EOF.
    av::avcodec_flush_buffers(d.codec);
    d.pending = false;
    d.decodedAny = false;
    d.currentIndex = -1;
    d.currentTime = 0;

    // Decode forward from the key frame before the target up to the target itself.
    for (;;) {
        std::string reason;
        VideoReadResult result = d.Decode(&reason);
        if (result == VideoReadResult::EndOfStream) {
            return Fail(error, "Frame " + std::to_string(index) + " is beyond the end of " + d.Name());
        }
        if (result == VideoReadResult::Error) return Fail(error, reason);
        double time = d.FrameTime(*d.frame);
        // Accepts a later frame too, since a stream with uneven timing may have none at exactly
        // this index.
        if (d.FrameIndex(time) >= index) {
            d.pending = true;
            // Reports the position as just before the target. The next read takes the parked frame
            // and recomputes both values; if it has no timestamp, index - 1 makes it come out as
            // `index`.
            d.currentIndex = index - 1;
            d.currentTime = index > 0 ? (index - 1) / d.frameRate : 0;
            return true;
        }
    }
}

bool VideoDecoder::Rewind(std::string* error) { return SeekToFrame(0, error); }

}  // namespace engine
