/*
 * Captures a camera into a ring of RGBA frames and writes them out as a GIF from a worker thread.
 * Record sizes the ring and the render target and joins the list of live recorders, whose Tick
 * turns elapsed game time into a number of due frames and pushes that many. Save stops the
 * recording, moves the frames out of the ring and hands them to a SaveJob. The worker uses its own
 * copies of the settings and reports back through two atomics and the main-thread queue. The state
 * runs from Idle through Recording, Paused and Stopped to Saving, and Record accepts only Idle.
 */
#include "engine/media/gif_recorder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <thread>

#include "engine/core/asset.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/end_of_frame_list.h"
#include "engine/core/time.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/render_texture.h"
#include "engine/media/gif_encoder.h"
#include "engine/media/gif_frame_ring.h"

namespace engine {
namespace {

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// The recorders that are recording.
using LiveRecorders = EndOfFrameList<GifRecorder, &GifRecorder::Tick>;

// Local time to the second plus three digits of milliseconds, so two saves within one second
// normally get different names; 7 ms becomes "_007".
std::string DefaultName() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y_%m_%d_%H_%M_%S", &local);
    char name[96];
    std::snprintf(name, sizeof name, "gif_%s_%03d.gif", stamp, static_cast<int>(ms));
    return name;
}

// Rejecting separators and the two dot names keeps the joined path directly inside the save
// folder. An embedded NUL would cut the name short once it reaches the system as a C string.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Turns an RGBA picture (row 0 at the bottom) clockwise; width and height follow.
std::vector<uint8_t> Rotate(const std::vector<uint8_t>& src, int w, int h, GifRotation rotation) {
    std::vector<uint8_t> dst(src.size());
    const bool sideways = rotation == GifRotation::CW90 || rotation == GifRotation::CW270;
    const int dw = sideways ? h : w;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // With a 3x2 picture turned CW90, the bottom-left pixel (0,0) goes to (0,2), the
            // top-left of the 2x3 result. CW180 sends it to (2,1), the top-right, and CW270 to
            // (1,0), the bottom-right.
            int dx = x, dy = y;
            if (rotation == GifRotation::CW90) dx = y, dy = w - 1 - x;
            if (rotation == GifRotation::CW180) dx = w - 1 - x, dy = h - 1 - y;
            if (rotation == GifRotation::CW270) dx = h - 1 - y, dy = x;
            std::memcpy(&dst[(static_cast<size_t>(dy) * dw + dx) * 4], &src[(static_cast<size_t>(y) * w + x) * 4], 4);
        }
    return dst;
}

}  // namespace

// An explicit aspect ratio wins over the camera's. In a 360x360 box an aspect of 2 gives 360x180
// and 0.5 gives 180x360. The shorter side is kept at 1 or more, since an extreme aspect would
// round it to 0, and Record takes a zero width to mean an out-of-range size.
GifFrameSize GifFrameSizeFor(const GifRecorderSetup& setup, float cameraAspect) {
    const int w = setup.width, h = setup.height;
    if (w < 1 || h < 1 || w > GifRecorder::kMaxGifSide || h > GifRecorder::kMaxGifSide) return {};
    float aspect = 0;
    if (setup.aspectRatio.x > 0 && setup.aspectRatio.y > 0) {
        aspect = setup.aspectRatio.x / setup.aspectRatio.y;
    } else if (setup.autoAspect) {
        aspect = cameraAspect;
    }
    // Written as a negated comparison so that NaN also falls back to the size as given.
    if (!(aspect > 0) || !std::isfinite(aspect)) return {w, h};
    // The largest frame of that aspect inside w x h.
    if (aspect >= static_cast<float>(w) / h) return {w, std::max(1, static_cast<int>(std::lround(w / aspect)))};
    return {std::max(1, static_cast<int>(std::lround(h * aspect))), h};
}

struct GifRecorder::Ring {
    GifFrameRing frames;
    Ref<RenderTexture> target;
};

// State shared with the save thread, which holds a plain pointer to it. The destructor therefore
// joins before the flags go away, and destroying a thread that is still joinable would end the
// program.
struct GifRecorder::SaveJob {
    std::thread worker;
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
    ~SaveJob() {
        cancel = true;
        if (worker.joinable()) worker.join();
    }
};

GifRecorder::GifRecorder(Ref<Camera> camera) : camera_(std::move(camera)), ring_(std::make_unique<Ring>()) {}

// Leaving the live list comes first, so that no Tick can reach a recorder that is being taken
// apart.
GifRecorder::~GifRecorder() {
    LiveRecorders::Remove(this);
    job_.reset();  // cancels and joins a save in progress
    if (ring_->target) Object::DestroyImmediate(ring_->target.get());
}

void GifRecorder::SetTransparency(Color color, bool autoTransparent) {
    transparentColor_ = color;
    autoTransparent_ = autoTransparent;
}

size_t GifRecorder::capacity() const { return ring_->frames.capacity(); }
size_t GifRecorder::framesHeld() const { return ring_->frames.size(); }

// Everything is checked before anything changes, so a refused call leaves the recorder as it was.
// The ring allocates its slots one by one as frames arrive, which is why the memory limit is
// tested here against its full size.
bool GifRecorder::Record(std::function<void()> onDurationReached, std::function<void(float)> onProgress,
                         std::string* error) {
    if (state_ != State::Idle) return Fail(error, "The GIF recorder has already recorded; clear it first");
    Camera* camera = camera_.get();
    if (!camera) return Fail(error, "No camera to record the GIF from");
    if (setup_.fps < 1 || setup_.fps > 100)
        return Fail(error, "GIF frame rate " + std::to_string(setup_.fps) + " is out of range (1..100)");
    if (!(setup_.duration > 0) || !std::isfinite(setup_.duration) || setup_.duration > 3600)
        return Fail(error, "GIF duration must be above 0 and at most an hour");
    const GifFrameSize size = GifFrameSizeFor(setup_, camera->aspect());
    if (size.width == 0)
        return Fail(error, "GIF size " + std::to_string(setup_.width) + "x" + std::to_string(setup_.height) +
                               " is out of range (1.." + std::to_string(kMaxGifSide) + ")");
    // At least one frame, which also keeps the division below valid. The defaults of 15 fps and 3
    // seconds give 45 frames, and at 360x360 each takes 518400 bytes.
    const size_t frames = std::max<size_t>(1, static_cast<size_t>(std::lround(setup_.fps * double(setup_.duration))));
    const size_t frameBytes = static_cast<size_t>(size.width) * size.height * 4;
    // Dividing the limit instead of multiplying the sizes keeps the test free of overflow.
    if (frameBytes > memoryLimit_ / frames)
        return Fail(error, "A GIF of " + std::to_string(frames) + " frames of " + std::to_string(size.width) + "x" +
                               std::to_string(size.height) + " needs " + std::to_string(frames * frameBytes >> 20) +
                               " MB, more than the limit of " + std::to_string(memoryLimit_ >> 20) + " MB");
    frameWidth_ = size.width;
    frameHeight_ = size.height;
    ring_->frames.Reset(frames, frameBytes);
    if (ring_->target) Object::DestroyImmediate(ring_->target.get());
    auto& target = AssetStore::Create<RenderTexture>(size.width, size.height, 24);
    target.SetName("GifRecorder target");
    ring_->target = target;
    onDurationReached_ = std::move(onDurationReached);
    onProgress_ = std::move(onProgress);
    elapsed_ = 0;
    captured_ = 0;
    durationReported_ = false;
    // The end of this same frame would otherwise add a delta time that passed before recording
    // began.
    skipFrame_ = Time::frameCount();
    state_ = State::Recording;
    LiveRecorders::Add(this);
    return true;
}

void GifRecorder::Pause() {
    if (state_ == State::Recording) state_ = State::Paused;
}

void GifRecorder::Resume() {
    if (state_ != State::Paused) return;
    state_ = State::Recording;
    skipFrame_ = Time::frameCount();
}

// Does nothing outside Recording and Paused, so Save can call it unconditionally and then test the
// state.
void GifRecorder::Stop() {
    if (state_ != State::Recording && state_ != State::Paused) return;
    state_ = State::Stopped;
    LiveRecorders::Remove(this);
}

// Frames already handed to a save are not affected, because Save has moved them out of the ring.
void GifRecorder::Clear() {
    LiveRecorders::Remove(this);
    ring_->frames.Reset(0, 0);
    if (state_ != State::Saving) state_ = State::Idle;
}

void GifRecorder::CaptureInto(std::span<uint8_t> frame) {
    RenderTexture& target = *ring_->target;
    if (!target.Create()) return;
    // Pixels the camera leaves untouched keep alpha 0, which the encoder's autoTransparent option
    // turns transparent.
    target.Clear(true, true, Color{0, 0, 0, 0});
    Camera& camera = *camera_;
    // The camera draws into the GIF's target for this pass only.
    Ref<RenderTexture> own = camera.targetTexture;
    camera.targetTexture = ring_->target;
    camera.Render();
    camera.targetTexture = own;
    auto pixels = target.colorBuffer();
    std::memcpy(frame.data(), pixels.data(), std::min(frame.size(), pixels.size()));
}

// Compares the intervals passed so far with those already captured. At 15 fps, 0.34 seconds make 5
// intervals; if 2 were captured, 3 slots are filled. The small addition before the floor keeps a
// sum such as 2.9999999 from losing its frame.
void GifRecorder::Tick() {
    if (state_ != State::Recording || Time::frameCount() == skipFrame_ || !camera_ || !ring_->target) return;
    elapsed_ += Time::deltaTime();
    const int64_t due = static_cast<int64_t>(std::floor(elapsed_ * setup_.fps + 1e-6));
    // A long frame passes several intervals: one picture fills them all (at most a ring's worth).
    const int64_t count = std::min<int64_t>(due - captured_, static_cast<int64_t>(ring_->frames.capacity()));
    if (count <= 0) return;
    // Set to the full due count even when the ring's capacity limited this pass, so the intervals
    // left out are not made up later.
    captured_ = due;
    // This span stays valid while more slots are added: growing the ring moves its vectors but not
    // their buffers. At most capacity - 1 further pushes follow, so they cannot wrap round to it.
    std::span<uint8_t> first = ring_->frames.Push();
    CaptureInto(first);
    std::vector<float> filled{static_cast<float>(ring_->frames.size()) / ring_->frames.capacity()};
    for (int64_t i = 1; i < count; ++i) {
        std::span<uint8_t> slot = ring_->frames.Push();
        std::memcpy(slot.data(), first.data(), slot.size());  // the oldest slot, never `first`
        filled.push_back(static_cast<float>(ring_->frames.size()) / ring_->frames.capacity());
    }
    // Worked out, like the fractions above, before any callback runs, because a callback may clear
    // the ring.
    const bool reached = ring_->frames.full() && !durationReported_;
    durationReported_ = durationReported_ || reached;
    // Callbacks last, from copies: they may stop or pause this recorder.
    auto progress = onProgress_;
    auto durationReached = reached ? onDurationReached_ : nullptr;
    if (progress)
        for (float f : filled) progress(f);
    if (durationReached) durationReached();
}

// The worker sets only the job's flag and leaves state_ alone, so Done is derived here. It means
// the save has ended, whether or not a file was written.
GifRecorder::State GifRecorder::state() const {
    return state_ == State::Saving && job_ && job_->finished ? State::Done : state_;
}

// The frames leave the ring only after every check has passed, so after a bad name or folder the
// caller can try again. The state then stays Saving, which makes a second Save fail the Stopped
// test.
bool GifRecorder::Save(const std::string& fileName, GifSaveCallbacks callbacks, std::string* error) {
    Stop();
    if (state_ != State::Stopped) return Fail(error, "The GIF recorder has nothing recorded to save");
    if (ring_->frames.size() == 0) return Fail(error, "No GIF frames were recorded");
    const std::string name = fileName.empty() ? DefaultName() : fileName;
    if (!IsPlainFileName(name)) return Fail(error, "Not a plain file name for a GIF: \"" + fileName + "\"");
    const std::filesystem::path folder = saveFolder_.empty() ? Paths::persistentDataPath() : saveFolder_;
    std::string problem;
    if (!files::CreateFolders(folder, &problem)) return Fail(error, "Cannot make the GIF folder: " + problem);
    const std::filesystem::path path = folder / name;

    static std::atomic<int> nextId{1};
    const int id = nextId++;
    GifEncodeOptions options;
    // GIF delays are whole centiseconds, so the speed is approximate: 15 fps gives 6.67, rounded
    // to 7.
    options.delayCentiseconds = static_cast<int>(std::lround(100.0 / setup_.fps));
    options.loopCount = setup_.loop;
    options.paletteBits = GifPaletteBitsForQuality(setup_.quality);
    options.transparentColor = Color32(transparentColor_);
    options.autoTransparent = autoTransparent_;

    job_ = std::make_unique<SaveJob>();
    SaveJob* job = job_.get();
    auto frames = std::make_shared<std::vector<std::vector<uint8_t>>>(ring_->frames.TakeInOrder());
    state_ = State::Saving;
    // The frames travel in a shared pointer and all settings by value, so the worker never reads
    // the recorder itself, which the main thread may go on using.
    job->worker = std::thread([job, frames, w = frameWidth_, h = frameHeight_, rotation = rotation_, options, path, id,
                               callbacks = std::move(callbacks)]() mutable {
        int width = w, height = h;
        if (rotation != GifRotation::None) {
            // Turned one at a time, so only a single extra picture is in memory at once.
            for (auto& frame : *frames) frame = Rotate(frame, w, h, rotation);
            if (rotation != GifRotation::CW180) std::swap(width, height);
        }
        // Cancelling is noticed after the rotation, after each encoded frame and before the file
        // is written. A cancelled worker leaves without posting a result or setting the finished
        // flag.
        if (job->cancel) return;
        if (callbacks.onPreProcessingDone) MainThreadQueue::Post(callbacks.onPreProcessingDone);
        std::vector<uint8_t> bytes;
        std::string problem;
        bool ok = EncodeGif(width, height, *frames, options, bytes, &problem, [&](int done, int total) {
            if (job->cancel) return false;
            if (callbacks.onProgress)
                MainThreadQueue::Post([report = callbacks.onProgress, id, f = float(done) / total] { report(id, f); });
            return true;
        });
        frames->clear();
        if (job->cancel) return;
        ok = ok && files::WriteFileAtomic(path, bytes, &problem);
        // Set before the result is posted, so a callback that asks for the state already sees
        // Done.
        job->finished = true;
        if (ok) {
            if (callbacks.onSaved) MainThreadQueue::Post([report = callbacks.onSaved, id, path] { report(id, path); });
        } else {
            Log::Error("GIF not saved: " + problem);
            if (callbacks.onFailed)
                MainThreadQueue::Post([report = callbacks.onFailed, id, problem] { report(id, problem); });
        }
    });
    return true;
}

}  // namespace engine
