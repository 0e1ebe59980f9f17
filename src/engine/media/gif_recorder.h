#pragma once
// Records a scene camera into an animated GIF. Set up, then Record: at the end of every engine
// frame in which game time has passed another 1/fps since recording began (pauses not counted),
// the camera is rendered into a target of the GIF's size and kept in a ring of fps x duration
// frames, so a recording longer than its duration keeps its last stretch. The camera is rendered
// whether or not it is enabled, as Camera::Render does; a destroyed camera records nothing.
//
// Save hands the frames to a worker thread of the recorder, which turns them by the rotation,
// quantises and encodes them (gif_encoder) and writes the file under a temporary name moved into
// place. Pre-processing done, progress, saved and failed reach the callbacks on the main thread
// through the main-thread queue. Destroying the recorder cancels a save in progress: its file is
// not written and no further callback is posted.
//
// Main thread, except where said.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {

class Camera;

// Clockwise turn of the GIF's picture.
enum class GifRotation { None = 0, CW90 = 90, CW180 = 180, CW270 = 270 };

struct GifRecorderSetup {
    // Used when both parts are above 0: the frame is the largest of that aspect inside width x height.
    Vector2 aspectRatio{0, 0};
    // Otherwise, with autoAspect, the camera's aspect the same way; else width x height as given.
    bool autoAspect = false;
    int width = 360;   // pixels, 1..kMaxGifSide
    int height = 360;
    int fps = 15;      // 1..100
    float duration = 3;  // seconds, above 0
    int loop = 0;      // NETSCAPE repetitions, 0 forever
    int quality = 20;  // 1..100, lower is better (GifPaletteBitsForQuality)
};

struct GifSaveCallbacks {
    std::function<void()> onPreProcessingDone;
    std::function<void(int id, float fraction)> onProgress;
    std::function<void(int id, const std::filesystem::path& path)> onSaved;
    std::function<void(int id, const std::string& error)> onFailed;
};

class GifRecorder {
public:
    enum class State { Idle, Recording, Paused, Stopped, Saving, Done };

    static constexpr int kMaxGifSide = 4096;
    static constexpr size_t kDefaultMemoryLimit = size_t{256} << 20;

    explicit GifRecorder(Ref<Camera> camera);
    ~GifRecorder();
    GifRecorder(const GifRecorder&) = delete;
    GifRecorder& operator=(const GifRecorder&) = delete;

    void Setup(const GifRecorderSetup& setup) { setup_ = setup; }
    const GifRecorderSetup& setup() const { return setup_; }
    // The colour made transparent when its alpha is above 0; with autoTransparent, pixels the camera
    // left transparent.
    void SetTransparency(Color color, bool autoTransparent);
    void SetRotation(GifRotation rotation) { rotation_ = rotation; }
    // The most bytes the ring may hold (fps x duration frames of width x height x 4).
    void SetMemoryLimit(size_t bytes) { memoryLimit_ = bytes; }
    // Where default-named files go (the persistent data folder when unset).
    void SetSaveFolder(std::filesystem::path folder) { saveFolder_ = std::move(folder); }

    // Starts recording; false with `error` for a bad set-up, no camera, a ring beyond the memory
    // limit, or a recorder that is not idle. `onDurationReached` runs once, when the ring first
    // fills; `onProgress` after every frame with the filled part of the ring (0..1]. They may stop
    // or pause the recorder, not destroy it.
    bool Record(std::function<void()> onDurationReached, std::function<void(float)> onProgress,
                std::string* error = nullptr);
    void Pause();
    void Resume();
    // Ends recording; the frames stay for Save.
    void Stop();
    // Stops if needed and saves the frames as `fileName` in the save folder (a plain file name; empty
    // gives "gif_yyyy_MM_dd_HH_mm_ss_fff.gif" of the local time). False with `error`, and no callback,
    // when there is nothing to save, the name is not plain or a save already ran.
    bool Save(const std::string& fileName, GifSaveCallbacks callbacks, std::string* error = nullptr);
    // Drops the frames (not a save in progress) and goes back to idle.
    void Clear();

    State state() const;
    int frameWidth() const { return frameWidth_; }  // of the rendered frames, before the rotation
    int frameHeight() const { return frameHeight_; }
    size_t capacity() const;
    size_t framesHeld() const;
    int64_t framesCaptured() const { return captured_; }

    // Captures the frames due now (what the end-of-frame hook does).
    void Tick();

private:
    void CaptureInto(std::span<uint8_t> frame);
    struct SaveJob;

    Ref<Camera> camera_;
    GifRecorderSetup setup_;
    Color transparentColor_{0, 0, 0, 0};
    bool autoTransparent_ = false;
    GifRotation rotation_ = GifRotation::None;
    size_t memoryLimit_ = kDefaultMemoryLimit;
    std::filesystem::path saveFolder_;

    State state_ = State::Idle;
    int frameWidth_ = 0, frameHeight_ = 0;
    double elapsed_ = 0;     // game seconds recorded
    int64_t captured_ = 0;   // frames captured (intervals passed)
    int64_t skipFrame_ = -1; // the frame Record or Resume ran in: its time passed before
    bool durationReported_ = false;
    std::function<void()> onDurationReached_;
    std::function<void(float)> onProgress_;
    struct Ring;
    std::unique_ptr<Ring> ring_;
    std::unique_ptr<SaveJob> job_;
};

// The frame size the set-up gives for a camera of that aspect (width over height); 0x0 when the
// set-up's size is out of range.
struct GifFrameSize {
    int width = 0;
    int height = 0;
    bool operator==(const GifFrameSize&) const = default;
};
GifFrameSize GifFrameSizeFor(const GifRecorderSetup& setup, float cameraAspect);

}  // namespace engine
