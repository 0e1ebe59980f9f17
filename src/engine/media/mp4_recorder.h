#pragma once
// Records RGBA frames and interleaved float sound into an MP4 file: H.264 (libx264, yuv420p) video
// and AAC sound, encoded on a worker thread of the recorder.
//
// The file is written under a temporary name next to the output path and moved into place only
// when FinishWriting has written it completely; a recorder destroyed before that removes the
// temporary file.
//
// Time stamps are nanoseconds on any clock that grows; the first committed frame or sample buffer
// marks the start of the file. Frames are placed on the frame-rate grid (a frame belongs to the slot
// whose interval holds its time); a frame that falls on the same slot as the previous one is
// dropped, so committing faster than the frame rate records at the frame rate. Sound follows on
// from the first buffer's time without gaps.
//
// Sound: with channelCount > 0 the file always has an AAC stream, also when no sample was
// committed; the sound track is padded with silence to the end of the video.
//
// Threads: Create, CommitFrame and FinishWriting on the main thread; CommitSamples from any thread.
// CommitFrame copies the pixels (CommitFrameExchanging swaps them out) and returns; it waits only
// while the worker is many frames behind.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace engine {

class RenderTexture;
class Texture;

struct MP4RecorderSettings {
    int width = 0;  // pixels; both sides must be even
    int height = 0;
    int frameRate = 30;
    int sampleRate = 44100;
    int channelCount = 2;  // 1 or 2; 0 writes no sound stream
    int videoBitRate = 4'000'000;
    int keyframeInterval = 2;  // seconds between key frames
    int audioBitRate = 64'000;
};

// What FinishWriting reports: the written file, or why there is none.
struct RecordingResult {
    bool ok = false;
    std::filesystem::path path;  // the output path when ok
    std::string error;
};

class MP4Recorder {
public:
    // Opens the encoders and the temporary file. None, with `error` saying why, for odd or
    // out-of-range sizes, bad rates or counts, or a folder that cannot be written.
    static std::shared_ptr<MP4Recorder> Create(const MP4RecorderSettings& settings,
                                               const std::filesystem::path& outputPath,
                                               std::string* error = nullptr);
    ~MP4Recorder();
    MP4Recorder(const MP4Recorder&) = delete;
    MP4Recorder& operator=(const MP4Recorder&) = delete;

    const MP4RecorderSettings& settings() const;
    int width() const;
    int height() const;
    const std::filesystem::path& outputPath() const;

    // True when a frame stamped `timestampNs` would be recorded (not dropped as a duplicate slot,
    // not after FinishWriting); lets a caller skip rendering a frame that would be dropped.
    bool WantsFrame(int64_t timestampNs) const;

    // Main thread. The texture must be RGBA32 of the recorder's size (row 0 at the bottom, as
    // every engine texture). False, with `error`, when it does not fit or writing has finished
    // or failed. A frame dropped on the frame-rate grid returns true.
    bool CommitFrame(const Texture& texture, int64_t timestampNs, std::string* error = nullptr);
    // RGBA bytes, width * height * 4, bottom row first.
    bool CommitFrame(std::span<const uint8_t> rgba, int64_t timestampNs, std::string* error = nullptr);
    // The same for a created render target of the recorder's size, without copying: the target's
    // colour storage goes to the encoder and the target gets a free frame buffer in exchange, whose
    // contents are left from an earlier frame (a caller clears or redraws all of it before reading).
    // A frame dropped on the frame-rate grid, or refused, leaves the target as it was.
    bool CommitFrameExchanging(RenderTexture& target, int64_t timestampNs, std::string* error = nullptr);

    // Any thread. Interleaved samples of channelCount channels at sampleRate; a partial last frame
    // is dropped. Ignored once FinishWriting has been called, or without a sound stream.
    void CommitSamples(std::span<const float> interleaved, int64_t timestampNs);

    // Main thread. Ends the recording: the worker encodes what is queued, completes the file and
    // moves it into place; `completion` then runs on the main thread (through the main-thread
    // queue, at the start of a later frame) with the path or the error. Only the first call
    // counts; later ones get an error result the same way.
    void FinishWriting(std::function<void(const RecordingResult&)> completion);

    bool isFinishing() const;  // FinishWriting was called
    // Frames and sample frames encoded so far (for tests and statistics); thread-safe.
    int64_t framesWritten() const;
    int64_t samplesWritten() const;

    struct Impl;

private:
    explicit MP4Recorder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
