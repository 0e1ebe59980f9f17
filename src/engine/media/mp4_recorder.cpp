/*
 * Encodes RGBA pictures and interleaved float sound into an MP4 through the FFmpeg libraries, with
 * one worker thread per recording. Create checks the settings, opens the encoders and a temporary
 * file, then starts the worker. The commit calls only put jobs into two queues; Run takes them
 * out, converts and encodes them and writes the packets. FinishWriting lets the worker drain the
 * queues, complete the file, move it into place and post the result. The mutex guards the queues,
 * the time origin and the finishing and aborting flags, while the encoder state needs no lock
 * because one thread at a time uses it.
 */
#include "engine/media/mp4_recorder.h"
#include "engine/media/av_library.h"
#include "engine/media/stream_copy.h"


#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/gfx/render_texture.h"

namespace engine {
namespace {

// The worker may fall this many frames behind before CommitFrame waits for it (waiting rather than
// dropping: every accepted slot is encoded, and the caller's next stamps show the time it lost).
// At most one more frame buffer exists, the one the worker is encoding.
constexpr size_t kMaxQueuedFrames = 8;
constexpr int kMaxSide = 16384;

using av::Fail;

// The file sits in the output's own folder so that the final rename stays within one file system.
// The process id and a counter keep names of simultaneous recordings apart, as in
// "clip.mp4.part-1234-0".
std::filesystem::path TemporaryPath(const std::filesystem::path& output) {
    static std::atomic<int> counter{0};
    auto name =
        output.filename().string() + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return output.parent_path() / name;
}

// Returns the first problem found, or an empty string when the settings can be used.
std::string CheckSettings(const MP4RecorderSettings& s) {
    auto size = std::to_string(s.width) + "x" + std::to_string(s.height);
    if (s.width <= 0 || s.height <= 0 || s.width > kMaxSide || s.height > kMaxSide)
        return "MP4 recording size " + size + " is out of range (1.." + std::to_string(kMaxSide) + ")";
    // The encoder is fed yuv420p, whose colour planes have half the width and half the height.
    if (s.width % 2 != 0 || s.height % 2 != 0)
        return "MP4 recording size " + size + " is odd; both sides must be even";
    if (s.frameRate < 1 || s.frameRate > 240)
        return "MP4 frame rate " + std::to_string(s.frameRate) + " is out of range (1..240)";
    if (s.videoBitRate <= 0) return "MP4 video bit rate must be positive";
    if (s.keyframeInterval < 1) return "MP4 key-frame interval must be at least 1 second";
    if (s.channelCount < 0 || s.channelCount > 2)
        return "MP4 channel count " + std::to_string(s.channelCount) + " is not supported (0, 1 or 2)";
    // Without channels there is no sound track, so its rates are not looked at.
    if (s.channelCount > 0) {
        if (s.sampleRate < 8000 || s.sampleRate > 96000)
            return "MP4 sample rate " + std::to_string(s.sampleRate) + " is out of range (8000..96000)";
        if (s.audioBitRate <= 0) return "MP4 audio bit rate must be positive";
    }
    return {};
}

// One picture with its bottom row first; pts is its slot number on the frame-rate grid, not a
// time.
struct VideoJob {
    std::vector<uint8_t> pixels;
    int64_t pts = 0;
};

// Interleaved samples cut to whole sample frames, with the caller's stamp in nanoseconds.
struct AudioJob {
    std::vector<float> samples;
    int64_t timestamp = 0;
};

}  // namespace

// Holds the whole recording. The worker works on it through a plain pointer, so it must outlive
// the thread, which the recorder's destructor ensures by joining.
struct MP4Recorder::Impl {
    MP4RecorderSettings settings;
    std::filesystem::path output;
    std::filesystem::path temporary;

    // Encoding state: touched by Create, then by the worker only.
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* videoFrame = nullptr;
    AVFrame* audioFrame = nullptr;
    AVPacket* packet = nullptr;
    bool headerWritten = false;
    std::vector<float> audioFifo;  // interleaved samples not yet encoded
    bool audioStarted = false;
    int64_t audioPts = 0;  // sample frames sent to the encoder
    // Starts at -1 so that a recording without pictures gets a video length of 0 in Complete.
    int64_t lastVideoPtsWritten = -1;
    std::string workerError;

    // Shared between the committing threads and the worker.
    mutable std::mutex mutex;
    std::condition_variable work;
    std::condition_variable space;
    std::deque<VideoJob> videoQueue;
    std::deque<AudioJob> audioQueue;
    std::vector<std::vector<uint8_t>> pool;  // free frame buffers, the last returned on top
    // The first stamp taken from either pictures or sound becomes time zero for both tracks.
    bool hasOrigin = false;
    int64_t origin = 0;
    int64_t lastVideoPts = -1;  // last accepted slot
    // Set once and never cleared: new jobs are refused, but those already queued are still
    // encoded.
    bool finishing = false;
    // Set only by the destructor of an unfinished recording; the queued jobs are dropped.
    bool aborting = false;
    // Atomic because the worker sets it without holding the mutex while committing threads read
    // it.
    std::atomic<bool> failed{false};
    std::function<void(const RecordingResult&)> completion;
    std::atomic<int64_t> framesWritten{0};
    std::atomic<int64_t> samplesWritten{0};

    std::thread worker;

    ~Impl() { Release(); }

    // May run more than once: the worker calls it at its end and the destructor again. Every
    // pointer freed here is left null, so the second pass finds nothing to do. The file is closed
    // before its format context is freed, since the context holds the handle.
    void Release() {
        // Each exists only once the libraries are loaded.
        if (scaler) av::sws_freeContext(scaler);
        scaler = nullptr;
        if (videoFrame) av::av_frame_free(&videoFrame);
        if (audioFrame) av::av_frame_free(&audioFrame);
        if (packet) av::av_packet_free(&packet);
        if (video) av::avcodec_free_context(&video);
        if (audio) av::avcodec_free_context(&audio);
        if (format) {
            if (format->pb) av::avio_closep(&format->pb);
            av::avformat_free_context(format);
            format = nullptr;
        }
    }

    // The error code is ignored on purpose, as the file may never have been created.
    void RemoveTemporary() {
        std::error_code ec;
        std::filesystem::remove(temporary, ec);
    }

    // Builds the whole encoding chain on the caller's thread, so that a missing encoder or an
    // unwritable path is reported by Create. It returns at the first failure with the rest unset,
    // and Create then releases what exists. The streams must be complete before the header is
    // written at the end.
    bool Open(std::string* error) {
        if (!av::Load(error)) return false;
        // The format is named outright because the temporary file's extension does not reveal it.
        int r = av::avformat_alloc_output_context2(&format, nullptr, "mp4", temporary.c_str());
        if (r < 0 || !format) return Fail(error, "Cannot start an MP4 file: " + av::Error(r));

        const AVCodec* h264 = av::avcodec_find_encoder_by_name("libx264");
        if (!h264) return Fail(error, "The H.264 encoder (libx264) is not available");
        video = av::avcodec_alloc_context3(h264);
        if (!video) return Fail(error, "Out of memory starting the video encoder");
        video->width = settings.width;
        video->height = settings.height;
        video->pix_fmt = AV_PIX_FMT_YUV420P;
        // One tick is one frame slot, so a slot number can serve directly as a pts.
        video->time_base = AVRational{1, settings.frameRate};
        video->framerate = AVRational{settings.frameRate, 1};
        video->bit_rate = settings.videoBitRate;
        // The encoder counts key-frame distance in pictures: 2 seconds at 30 fps are 60.
        video->gop_size = settings.keyframeInterval * settings.frameRate;
        // Enough threads for the frame rate without crowding out the main thread, whose frame
        // copy and rendering share the machine with the encoder.
        video->thread_count = static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u));
        // MP4 keeps the codec's set-up data in the file header instead of repeating it in the
        // stream. The flag has to be set before the encoder is opened.
        if (format->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        av::av_opt_set(video->priv_data, "preset", "veryfast", 0);
        r = av::avcodec_open2(video, h264, nullptr);
        if (r < 0) return Fail(error, "Cannot start the H.264 encoder: " + av::Error(r));
        videoStream = av::avformat_new_stream(format, nullptr);
        if (!videoStream) return Fail(error, "Out of memory adding the video stream");
        // Only a wish: writing the header may choose another time base, so WritePackets converts
        // every packet.
        videoStream->time_base = video->time_base;
        // Copied after opening the encoder, because opening it produces the set-up data the stream
        // needs.
        av::avcodec_parameters_from_context(videoStream->codecpar, video);

        if (settings.channelCount > 0) {
            const AVCodec* aac = av::avcodec_find_encoder(AV_CODEC_ID_AAC);
            if (!aac) return Fail(error, "The AAC encoder is not available");
            audio = av::avcodec_alloc_context3(aac);
            if (!audio) return Fail(error, "Out of memory starting the sound encoder");
            audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
            audio->sample_rate = settings.sampleRate;
            av::av_channel_layout_default(&audio->ch_layout, settings.channelCount);
            audio->bit_rate = settings.audioBitRate;
            audio->time_base = AVRational{1, settings.sampleRate};
            if (format->oformat->flags & AVFMT_GLOBALHEADER) audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            r = av::avcodec_open2(audio, aac, nullptr);
            if (r < 0) return Fail(error, "Cannot start the AAC encoder: " + av::Error(r));
            audioStream = av::avformat_new_stream(format, nullptr);
            if (!audioStream) return Fail(error, "Out of memory adding the sound stream");
            audioStream->time_base = audio->time_base;
            av::avcodec_parameters_from_context(audioStream->codecpar, audio);
            audioFrame = av::av_frame_alloc();
            if (!audioFrame) return Fail(error, "Out of memory starting the sound encoder");
            audioFrame->format = AV_SAMPLE_FMT_FLTP;
            audioFrame->sample_rate = settings.sampleRate;
            av::av_channel_layout_copy(&audioFrame->ch_layout, &audio->ch_layout);
            // An encoder that accepts any frame length reports 0, and 1024 is used then.
            // EncodeAudio reads its frame size back from this field.
            audioFrame->nb_samples = audio->frame_size > 0 ? audio->frame_size : 1024;
            r = av::av_frame_get_buffer(audioFrame, 0);
            if (r < 0) return Fail(error, "Out of memory starting the sound encoder");
        }

        videoFrame = av::av_frame_alloc();
        packet = av::av_packet_alloc();
        if (!videoFrame || !packet) return Fail(error, "Out of memory starting the recorder");
        videoFrame->format = AV_PIX_FMT_YUV420P;
        videoFrame->width = settings.width;
        videoFrame->height = settings.height;
        r = av::av_frame_get_buffer(videoFrame, 0);
        if (r < 0) return Fail(error, "Out of memory starting the recorder");
        // Both sizes are the same, so this converts the pixel format without scaling.
        scaler = av::sws_getContext(settings.width, settings.height, AV_PIX_FMT_RGBA, settings.width,
                                settings.height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler) return Fail(error, "Cannot convert RGBA frames to yuv420p");

        r = av::avio_open(&format->pb, temporary.c_str(), AVIO_FLAG_WRITE);
        if (r < 0)
            return Fail(error, "Cannot write the video file " + temporary.string() + ": " + av::Error(r));
        r = av::avformat_write_header(format, nullptr);
        if (r < 0) return Fail(error, "Cannot write the header of " + temporary.string() + ": " + av::Error(r));
        headerWritten = true;
        return true;
    }

    // --- worker side ---

    bool WritePackets(AVCodecContext* codec, AVStream* stream) {
        // One frame sent may yield no packet or several. EAGAIN means the encoder wants more input
        // and EOF that it has been drained; both end the loop normally.
        for (;;) {
            int r = av::avcodec_receive_packet(codec, packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return WorkerFail("Cannot encode: " + av::Error(r));
            // Each picture lasts one slot of the frame-rate grid (also the last one).
            if (codec == video && packet->duration <= 0) packet->duration = 1;
            // From encoder ticks to stream ticks: pts 3 at 1/30 becomes 1536 in a stream that
            // counts in 1/15360.
            av::av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The muxer orders the packets of both tracks and takes over the packet's data,
            // leaving it blank for the next round.
            r = av::av_interleaved_write_frame(format, packet);
            if (r < 0) return WorkerFail("Cannot write " + temporary.string() + ": " + av::Error(r));
        }
    }

    // Keeps the first message, since later failures tend to follow from it. Returning false lets a
    // caller report and leave in one statement.
    bool WorkerFail(std::string message) {
        if (workerError.empty()) workerError = std::move(message);
        failed = true;
        return false;
    }

    bool EncodeVideo(const VideoJob& job) {
        // The encoder may still hold the previous picture's buffer; this gives the frame a fresh
        // one in that case, so the conversion below does not overwrite it.
        int r = av::av_frame_make_writable(videoFrame);
        if (r < 0) return WorkerFail("Out of memory encoding a frame");
        // Textures keep the bottom row first; the picture is read from the top row down.
        int rowBytes = settings.width * 4;
        // Starting at the last stored row with a negative stride flips the picture. For 4x2 pixels
        // a row is 16 bytes: reading starts at byte 16 and the next row is at byte 0.
        const uint8_t* top = job.pixels.data() + static_cast<size_t>(settings.height - 1) * rowBytes;
        const uint8_t* planes[4] = {top, nullptr, nullptr, nullptr};
        int strides[4] = {-rowBytes, 0, 0, 0};
        av::sws_scale(scaler, planes, strides, 0, settings.height, videoFrame->data, videoFrame->linesize);
        videoFrame->pts = job.pts;
        r = av::avcodec_send_frame(video, videoFrame);
        if (r < 0) return WorkerFail("Cannot encode a frame: " + av::Error(r));
        // Noted once the encoder has accepted the picture, although its packet may come out only
        // after later ones or at the final drain.
        lastVideoPtsWritten = job.pts;
        framesWritten++;
        return WritePackets(video, videoStream);
    }

    // Sends whole encoder frames from the FIFO; with `flush` also the partial rest.
    bool EncodeAudio(bool flush) {
        const int channels = settings.channelCount;
        const int frameSize = audioFrame->nb_samples;
        size_t available = audioFifo.size() / channels;
        size_t offset = 0;
        // With frames of 1024 and 2500 samples waiting per channel, two frames go out and 452 stay
        // for the next call. When flushing, those 452 go out as a short last frame.
        while (available - offset >= static_cast<size_t>(frameSize) || (flush && available > offset)) {
            int n = static_cast<int>(std::min<size_t>(frameSize, available - offset));
            int r = av::av_frame_make_writable(audioFrame);
            if (r < 0) return WorkerFail("Out of memory encoding sound");
            audioFrame->nb_samples = n;
            for (int c = 0; c < channels; ++c) {
                float* plane = reinterpret_cast<float*>(audioFrame->data[c]);
                // Picks one channel out of the interleaved samples: for channel 1 of 2 at offset
                // 1024, reading starts at index 2049 and moves on by 2.
                const float* in = audioFifo.data() + offset * channels + c;
                for (int i = 0; i < n; ++i) plane[i] = in[static_cast<size_t>(i) * channels];
            }
            audioFrame->pts = audioPts;
            r = av::avcodec_send_frame(audio, audioFrame);
            // Restored before the error check, because this field also tells the next call the
            // full frame size.
            audioFrame->nb_samples = frameSize;
            if (r < 0) return WorkerFail("Cannot encode sound: " + av::Error(r));
            // Counted in samples per channel, which matches the encoder's time base of one over
            // the sample rate.
            audioPts += n;
            samplesWritten += n;
            offset += n;
            if (!WritePackets(audio, audioStream)) return false;
        }
        // Removed in one go after the loop, so the remaining samples are shifted only once per
        // call.
        audioFifo.erase(audioFifo.begin(), audioFifo.begin() + static_cast<ptrdiff_t>(offset * channels));
        return true;
    }

    // Takes a count per channel and ignores zero or negative ones, so Complete can pass a plain
    // difference.
    void AppendSilence(int64_t frames) {
        if (frames > 0)
            audioFifo.insert(audioFifo.end(), static_cast<size_t>(frames) * settings.channelCount, 0.0f);
    }

    // Only the first buffer's stamp places the sound; later buffers are joined end to end whatever
    // their stamps say. A first buffer 0.5 seconds after the origin at 48000 Hz is preceded by
    // 24000 silent samples per channel, and one stamped before the origin by none.
    bool QueueAudio(AudioJob& job, int64_t originNs) {
        if (!audioStarted) {
            audioStarted = true;
            // Silence from the start of the file up to the first buffer.
            double start = static_cast<double>(job.timestamp - originNs) * settings.sampleRate / 1e9;
            AppendSilence(std::max<int64_t>(0, std::llround(start)));
        }
        audioFifo.insert(audioFifo.end(), job.samples.begin(), job.samples.end());
        return EncodeAudio(false);
    }

    // Runs once, after both queues are empty. The encoders are drained first, then the trailer is
    // written, the file closed and finally renamed, and a failure at any step leaves the output
    // path untouched.
    bool Complete() {
        if (audio) {
            // The sound track lasts at least as long as the video.
            int64_t videoEnd = (lastVideoPtsWritten + 1) * settings.sampleRate / settings.frameRate;
            // Counts sound already encoded plus what still waits. If the last slot is 89 at 30 fps
            // and 48000 Hz, the video ends at sample 144000, so sound that ends at 140000 gets
            // 4000 more.
            int64_t queued = audioPts + static_cast<int64_t>(audioFifo.size() / settings.channelCount);
            AppendSilence(videoEnd - queued);
            if (!EncodeAudio(true)) return false;
            // A null frame tells the encoder that no more input follows, so it gives out the
            // packets it was holding back.
            int r = av::avcodec_send_frame(audio, nullptr);
            if (r < 0 && r != AVERROR_EOF) return WorkerFail("Cannot finish the sound: " + av::Error(r));
            if (!WritePackets(audio, audioStream)) return false;
        }
        int r = av::avcodec_send_frame(video, nullptr);
        if (r < 0 && r != AVERROR_EOF) return WorkerFail("Cannot finish the video: " + av::Error(r));
        if (!WritePackets(video, videoStream)) return false;
        // The trailer completes the MP4's index, so it has to come after the last packet of both
        // tracks.
        r = av::av_write_trailer(format);
        if (r < 0) return WorkerFail("Cannot complete " + temporary.string() + ": " + av::Error(r));
        // Closing writes out what is still buffered, so an error such as a full disk shows up
        // here, before the rename.
        r = av::avio_closep(&format->pb);
        if (r < 0) return WorkerFail("Cannot complete " + temporary.string() + ": " + av::Error(r));
        std::error_code ec;
        std::filesystem::rename(temporary, output, ec);
        if (ec)
            return WorkerFail("Cannot move the video into place at " + output.string() + ": " + ec.message());
        return true;
    }

    // The worker's loop. The mutex is held while looking at the queues and given up while
    // encoding, so committing threads are not blocked for that time. Aborting is tested first and
    // drops whatever is queued; finishing is acted on only once both queues are empty.
    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            work.wait(lock,
                      [&] { return aborting || finishing || !videoQueue.empty() || !audioQueue.empty(); });
            if (aborting) break;
            if (!audioQueue.empty()) {
                AudioJob job = std::move(audioQueue.front());
                audioQueue.pop_front();
                // Read under the lock and passed on as a copy, since the encoding below runs
                // without it.
                int64_t originNs = origin;
                lock.unlock();
                // After a failure jobs are still taken out but not encoded. The result needs no
                // check, as a failure is already recorded in the flag.
                if (!failed) QueueAudio(job, originNs);
                lock.lock();
                continue;
            }
            if (!videoQueue.empty()) {
                VideoJob job = std::move(videoQueue.front());
                videoQueue.pop_front();
                lock.unlock();
                if (!failed) EncodeVideo(job);
                lock.lock();
                // The buffer goes back to the pool even after a failure, and the notification
                // frees a CommitFrame that waits for space.
                pool.push_back(std::move(job.pixels));
                space.notify_all();
                continue;
            }
            // Finishing with nothing left in the queues.
            lock.unlock();
            bool ok = !failed && Complete();
            // Closes the file, if it is still open, before it may be removed.
            Release();
            if (!ok) RemoveTemporary();
            RecordingResult result;
            result.ok = ok;
            if (ok) {
                result.path = output;
            } else {
                result.error = workerError.empty() ? "The recording failed" : workerError;
                Log::Error("Video recording failed: " + result.error);
            }
            // FinishWriting stores the callback under the mutex, so it is taken out under the
            // mutex too.
            lock.lock();
            auto done = std::move(completion);
            lock.unlock();
            if (done) MainThreadQueue::Post([done = std::move(done), result] { done(result); });
            return;
        }
        // The aborted path: the partial file is removed and no result is posted.
        lock.unlock();
        Release();
        RemoveTemporary();
    }

    // --- committing side (lock held) ---

    int64_t OriginFor(int64_t timestamp) {
        if (!hasOrigin) {
            hasOrigin = true;
            origin = timestamp;
        }
        return origin;
    }

    // Main thread: queues a frame stamped `timestamp` whose pixels `fill(buffer)` puts into a free
    // frame buffer of the frame's size (contents left from an earlier frame).
    template <class Fill>
    bool Queue(int64_t timestamp, std::string* error, Fill&& fill) {
        std::unique_lock lock(mutex);
        if (finishing) return Fail(error, "The recording of " + output.string() + " has been finished");
        if (failed) return Fail(error, "The recording of " + output.string() + " has failed");
        // Also fixes the origin when this is the first stamp of the recording, which puts the
        // picture into slot 0.
        int64_t slot = Slot(timestamp, OriginFor(timestamp));
        // A picture for a slot already taken, or for an earlier one, is dropped and still counts
        // as success. At 30 fps, stamps of 0, 10 and 40 ms fall into slots 0, 0 and 1, so the
        // second is not stored.
        if (slot <= lastVideoPts) return true;
        lastVideoPts = slot;
        // Failure ends the wait as well. Anything queued after that is discarded by the worker.
        space.wait(lock, [&] { return videoQueue.size() < kMaxQueuedFrames || failed; });
        std::vector<uint8_t> buffer;
        if (!pool.empty()) {
            buffer = std::move(pool.back());
            pool.pop_back();
        }
        // The lock is given up while the pixels are filled in, so the worker can go on taking jobs
        // during a large copy.
        lock.unlock();
        // Buffers from the pool already have the frame's size, so memory is allocated only when
        // the pool was empty.
        if (buffer.empty()) buffer.resize(static_cast<size_t>(settings.width) * settings.height * 4);
        fill(buffer);
        lock.lock();
        videoQueue.push_back(VideoJob{std::move(buffer), slot});
        lock.unlock();
        work.notify_one();  // after unlocking: the woken worker finds the lock free
        return true;
    }

    int64_t Slot(int64_t timestamp, int64_t originNs) const {
        // The slot whose interval holds the time; a hair of tolerance absorbs rounding in the stamps.
        double slot = static_cast<double>(timestamp - originNs) * settings.frameRate / 1e9;
        // At 30 fps a stamp of 33333333 ns gives 0.99999999, which the tolerance lifts into slot
        // 1. Stamps before the origin, possible when sound came first, count as slot 0.
        return std::max<int64_t>(0, static_cast<int64_t>(std::floor(slot + 1e-4)));
    }
};

MP4Recorder::MP4Recorder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Returns null, with the reason in `error`, when the settings, the path or the opening fails. The
// worker starts last, so it finds the encoders ready and the header written.
std::shared_ptr<MP4Recorder> MP4Recorder::Create(const MP4RecorderSettings& settings,
                                                 const std::filesystem::path& outputPath,
                                                 std::string* error) {
    std::string problem = CheckSettings(settings);
    if (!problem.empty()) {
        Fail(error, problem);
        return nullptr;
    }
    if (outputPath.empty() || !outputPath.has_filename()) {
        Fail(error, "No file name to record the video to: \"" + outputPath.string() + "\"");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->settings = settings;
    impl->output = outputPath;
    impl->temporary = TemporaryPath(outputPath);
    if (!impl->Open(error)) {
        // Released first, so that the file is closed when it is removed.
        impl->Release();
        impl->RemoveTemporary();
        return nullptr;
    }
    Impl* raw = impl.get();
    std::shared_ptr<MP4Recorder> recorder(new MP4Recorder(std::move(impl)));
    // The plain pointer stays good because the recorder's destructor joins this thread before the
    // Impl is freed.
    raw->worker = std::thread([raw] { raw->Run(); });
    return recorder;
}

// Blocks until the worker has ended, which after FinishWriting includes encoding everything still
// queued. The lock is confined to the inner block: held during the join, it would stop the worker
// from ever getting the mutex.
MP4Recorder::~MP4Recorder() {
    {
        std::lock_guard lock(impl_->mutex);
        // A recording that was finished is completed; any other is thrown away.
        if (!impl_->finishing) impl_->aborting = true;
        impl_->work.notify_all();
    }
    if (impl_->worker.joinable()) impl_->worker.join();
}

const MP4RecorderSettings& MP4Recorder::settings() const { return impl_->settings; }
int MP4Recorder::width() const { return impl_->settings.width; }
int MP4Recorder::height() const { return impl_->settings.height; }
const std::filesystem::path& MP4Recorder::outputPath() const { return impl_->output; }

// Applies the same slot test as Queue without changing anything, so a caller can avoid producing a
// picture that would be dropped. Before the first stamp any time is wanted.
bool MP4Recorder::WantsFrame(int64_t timestampNs) const {
    Impl& d = *impl_;
    std::lock_guard lock(d.mutex);
    if (d.finishing || d.failed) return false;
    if (!d.hasOrigin) return true;
    return d.Slot(timestampNs, d.origin) > d.lastVideoPts;
}

namespace {
// Empty when `texture` can be recorded as a frame of `settings`, else why not.
std::string Unfit(const Texture& texture, const MP4RecorderSettings& settings) {
    if (texture.format() != TextureFormat::RGBA32)
        return "Only RGBA32 frames can be recorded, not " + std::string(FormatName(texture.format()));
    if (texture.width() != settings.width || texture.height() != settings.height) {
        return "A " + std::to_string(texture.width()) + "x" + std::to_string(texture.height()) +
               " frame does not fit the " + std::to_string(settings.width) + "x" +
               std::to_string(settings.height) + " recording";
    }
    return {};
}
}  // namespace

bool MP4Recorder::CommitFrame(const Texture& texture, int64_t timestampNs, std::string* error) {
    if (std::string unfit = Unfit(texture, impl_->settings); !unfit.empty()) return Fail(error, unfit);
    return CommitFrame(texture.GetRawTextureData(), timestampNs, error);
}

// The size must match exactly, because EncodeVideo works out its row addresses from the settings
// alone. The pixels are copied before the call returns, so the caller may reuse its memory at
// once.
bool MP4Recorder::CommitFrame(std::span<const uint8_t> rgba, int64_t timestampNs, std::string* error) {
    size_t bytes = static_cast<size_t>(width()) * height() * 4;
    if (rgba.size() != bytes) {
        return Fail(error, "A frame of " + std::to_string(rgba.size()) + " bytes does not fit the " +
                               std::to_string(width()) + "x" + std::to_string(height()) + " recording");
    }
    return impl_->Queue(timestampNs, error, [&](std::vector<uint8_t>& buffer) { media::StreamCopy(buffer, rgba); });
}

bool MP4Recorder::CommitFrameExchanging(RenderTexture& target, int64_t timestampNs, std::string* error) {
    if (std::string unfit = Unfit(target, impl_->settings); !unfit.empty()) return Fail(error, unfit);
    if (!target.IsCreated()) return Fail(error, "The frame to record has no pixels (render texture not created)");
    // When the slot is already taken, Queue returns true without calling this, and the target
    // keeps its pixels.
    return impl_->Queue(timestampNs, error, [&](std::vector<uint8_t>& buffer) { target.ExchangeColorBuffer(buffer); });
}

// Sound that arrives after the end or after a failure is dropped without notice. Unlike pictures,
// it never waits for the queue to shrink, so the calling thread is held up only by the mutex.
void MP4Recorder::CommitSamples(std::span<const float> interleaved, int64_t timestampNs) {
    Impl& d = *impl_;
    int channels = d.settings.channelCount;
    if (channels <= 0) return;
    // Cuts off an incomplete last sample frame: 7 values in stereo become 6. A leftover value
    // would swap the channels of everything after it.
    size_t usable = interleaved.size() / channels * channels;
    if (usable == 0) return;
    AudioJob job{
        std::vector<float>(interleaved.begin(), interleaved.begin() + static_cast<ptrdiff_t>(usable)),
        timestampNs};
    std::lock_guard lock(d.mutex);
    if (d.finishing || d.failed) return;
    d.OriginFor(timestampNs);
    d.audioQueue.push_back(std::move(job));
    d.work.notify_one();
}

// Returns at once; the completion runs later from the main-thread queue, once the file is in place
// or the recording has failed. A second call does not disturb the first and gets an error result
// of its own.
void MP4Recorder::FinishWriting(std::function<void(const RecordingResult&)> completion) {
    Impl& d = *impl_;
    std::lock_guard lock(d.mutex);
    if (d.finishing) {
        if (completion) {
            RecordingResult result;
            result.error = "The recording of " + d.output.string() + " was already finished";
            MainThreadQueue::Post([completion = std::move(completion), result] { completion(result); });
        }
        return;
    }
    d.finishing = true;
    d.completion = std::move(completion);
    d.work.notify_all();
}

bool MP4Recorder::isFinishing() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->finishing;
}

// Both counters grow when the encoder accepts data, so they can run ahead of what is in the file.
// Samples are counted per channel, silence included.
int64_t MP4Recorder::framesWritten() const { return impl_->framesWritten; }
int64_t MP4Recorder::samplesWritten() const { return impl_->samplesWritten; }

}  // namespace engine
