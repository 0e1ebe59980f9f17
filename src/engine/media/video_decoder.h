#pragma once
// Reads the first video stream of a local file frame by frame into RGBA32 textures (row 0 is the
// bottom row, as everywhere in the engine). Only local files are opened: no network protocol is
// allowed, also not for files a container refers to. Main thread only; one decoder per file.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class Texture2D;

enum class VideoReadResult {
    Frame,        // a frame was delivered
    EndOfStream,  // no frame left; Rewind or SeekToFrame to read again
    Error,        // the stream cannot be decoded further; the reason is in `error`
};

class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Opens `path` (closing whatever was open). False, with the decoder closed and `error` saying
    // why, for a missing file, a folder, a file without a decodable video stream, or one that
    // needs anything but local files.
    bool Open(const std::filesystem::path& path, std::string* error = nullptr);
    void Close();
    bool isOpen() const;
    const std::filesystem::path& path() const;

    // Properties of the open stream; zero while closed.
    int width() const;
    int height() const;
    double frameRate() const;  // frames per second
    // From the container when it records it, else estimated from duration and frame rate.
    int64_t frameCount() const;
    bool frameCountIsEstimate() const;
    double duration() const;  // seconds; 0 when unknown
    // Clockwise rotation in degrees (0..359) that shows the stored frames upright, from the
    // stream's display matrix; 0 without one. Frames are delivered as stored, not rotated.
    int rotation() const;

    // The last delivered (or skipped) frame: its index counted from 0 at the stream's start, and
    // its time in seconds from the start; -1 and 0 before the first.
    int64_t currentFrameIndex() const;
    double currentFrameTime() const;

    // Decodes the next frame into `target`, which becomes RGBA32 of the frame's size. On
    // EndOfStream or Error the texture is unchanged.
    VideoReadResult ReadNextFrame(Texture2D& target, std::string* error = nullptr);
    // The same into a width x height frame: the picture scaled, aspect kept, to cover it and cropped
    // to its centre, area-filtered when it shrinks and bicubic when it grows (as stored: the
    // rotation is not applied).
    VideoReadResult ReadNextFrame(Texture2D& target, int width, int height, std::string* error = nullptr);
    // As ReadNextFrame without converting the pixels.
    VideoReadResult SkipNextFrame(std::string* error = nullptr);

    // Positions the stream so that the next read delivers frame `index` (the first frame at or
    // after its time). False, with `error` set, when the index is negative, beyond the last frame
    // or the stream cannot seek; the position is then undefined until Rewind succeeds.
    bool SeekToFrame(int64_t index, std::string* error = nullptr);
    bool Rewind(std::string* error = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
