/*
 * Play picks a device, opens its source and resets the playback state; from then on a hook in the
 * engine's input phase ticks the registered cameras. A tick turns elapsed time into a frame index,
 * and only an index beyond the last delivered one leads through Deliver to a drawn pattern, a
 * copied still or a decoded video frame. The constructor and destructor keep the shared camera
 * list in step with the live objects, so the ticker can hold plain pointers without owning them.
 */
#include "platform/camera/camera_texture.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/data/files.h"
#include "engine/gfx/cover_fit.h"
#include "engine/gfx/exif_orientation.h"
#include "engine/gfx/image_codec.h"
#include "engine/media/video_decoder.h"
#include "platform/camera/camera_pattern.h"
#include "platform/gallery/image_properties.h"

namespace platform::camera {

struct CameraTicker {
    std::vector<CameraTexture*> cameras;  // every live camera texture
    // Lives inside the hook registered on `engine`: expires when that engine is destroyed.
    std::weak_ptr<int> hookAlive;
    engine::Engine* engine = nullptr;

    static CameraTicker& Get() {
        static CameraTicker ticker;
        return ticker;
    }

    void EnsureHook(engine::Engine& current) {
        // Comparing the address alone is not enough, since a new engine can be allocated where the
        // old one stood; the expired token tells the two apart.
        if (!hookAlive.expired() && engine == &current) return;
        // Once this function returns, the hook's capture holds the only strong reference, so the
        // token goes away together with the hook.
        auto alive = std::make_shared<int>(0);
        hookAlive = alive;
        engine = &current;
        current.AddPhaseHook(engine::FramePhase::Input, [alive] { Get().TickAll(); });
    }

    void TickAll() {
        // A camera destroyed by another's tick (through the log sink, say) is skipped.
        std::vector<CameraTexture*> snapshot = cameras;
        for (CameraTexture* camera : snapshot) {
            // Only the pointer's value is compared until the camera is known to be listed, so a
            // destroyed one is not dereferenced. A camera added during this pass waits for the
            // next.
            if (std::find(cameras.begin(), cameras.end(), camera) != cameras.end()) camera->Tick();
        }
    }
};

namespace {

// A camera's frames are opaque: a picture's transparency is dropped, its colours kept.
std::vector<uint8_t> ToOpaqueRgba32(const engine::DecodedImage& image) {
    if (image.format == engine::TextureFormat::RGBA32) {
        std::vector<uint8_t> out = image.pixels;
        for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
        return out;
    }
    // Multiplying in size_t keeps the pixel count of a large picture from overflowing int.
    size_t count = static_cast<size_t>(image.width) * image.height;
    int bpp = engine::BytesPerPixel(image.format);
    std::vector<uint8_t> out(count * 4);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = &image.pixels[i * bpp];
        out[i * 4 + 0] = p[0];
        // Formats with fewer than three bytes per pixel repeat their first byte: a grey of 80
        // becomes 80, 80, 80, 255.
        out[i * 4 + 1] = bpp >= 3 ? p[1] : p[0];
        out[i * 4 + 2] = bpp >= 3 ? p[2] : p[0];
        out[i * 4 + 3] = 255;
    }
    return out;
}

}  // namespace

// The texture stays 0 x 0 until Play sizes it, yet it is listed at once, so Tick has to cope with
// a camera that is not playing.
CameraTexture::CameraTexture(std::string deviceName, int requestedWidth, int requestedHeight,
                             int requestedFPS)
    : engine::Texture2D(0, 0, engine::TextureFormat::RGBA32),
      deviceName_(std::move(deviceName)),
      requestedWidth_(requestedWidth),
      requestedHeight_(requestedHeight),
      requestedFPS_(requestedFPS) {
    SetName("CameraTexture " + deviceName_);
    CameraTicker::Get().cameras.push_back(this);
}

CameraTexture::~CameraTexture() {
    auto& cameras = CameraTicker::Get().cameras;
    cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

// Returns false so that callers can log, fill the optional `error` and leave in one statement.
// Before a device is found the label falls back to the requested name.
bool CameraTexture::Fail(std::string reason, std::string* error) {
    std::string label = device_.name.empty() ? deviceName_ : device_.name;
    engine::Log::Error("Camera \"" + label + "\": " + reason);
    if (error) *error = std::move(reason);
    return false;
}

// Everything that can fail is prepared in locals and moved into the members near the end, so a
// failed start leaves isPlaying false. Only device_ is set earlier, because Fail takes its label
// from it.
bool CameraTexture::Play(std::string* error) {
    engine::Engine* running = engine::Engine::Current();
    if (!running) return Fail("no running engine to drive the camera", error);
    if (playing_) {
        // A camera can outlive the engine it was started under; calling Play again hooks it to the
        // running one without restarting its source.
        CameraTicker::Get().EnsureHook(*running);
        return true;
    }
    if (!Permission::HasUserAuthorizedPermission(Permission::kCamera)) {
        return Fail("the camera permission is not granted", error);
    }
    std::optional<DeviceConfig> found = CameraSystem::FindDevice(deviceName_);
    if (!found) {
        // Clears the device of an earlier Play, so that Fail names the one asked for now.
        device_ = {};
        return Fail(deviceName_.empty() ? "there is no camera device" : "no camera device of that name",
                    error);
    }
    device_ = std::move(*found);
    const CameraSource& source = device_.source;

    const FrameSize size = ChooseFrameSize(device_, requestedWidth_, requestedHeight_);
    if (size.width < 1 || size.height < 1 || size.width > engine::kMaxTextureSize ||
        size.height > engine::kMaxTextureSize) {
        return Fail("frame size " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                        " is not a texture size",
                    error);
    }
    const int width = size.width, height = size.height;

    std::vector<uint8_t> still;
    std::unique_ptr<engine::VideoDecoder> video;
    int rotation = 0;
    double rate = source.frameRate;
    // The request can only lower the rate: 15 against a device's 30 gives 15, while 60 leaves 30.
    // A video replaces the result with its own rate below.
    if (requestedFPS_ > 0) rate = std::min(rate, static_cast<double>(requestedFPS_));
    switch (source.kind) {
        case SourceKind::Pattern:
            break;
        case SourceKind::Image: {
            std::string reason;
            auto bytes = engine::files::ReadFile(source.path, &reason);
            if (!bytes) return Fail("cannot read image " + source.path.string() + ": " + reason, error);
            engine::DecodedImage image = engine::DecodeImage(*bytes);
            if (!image) {
                return Fail("cannot decode image " + source.path.string() + ": " + image.error, error);
            }
            // The camera sees the picture as it is shown: upright by its EXIF orientation.
            engine::TurnUprightByExif(image, ReadExifOrientation(*bytes));
            // Scaled once; every frame is a copy.
            still.resize(static_cast<size_t>(width) * height * 4);
            engine::ScaleToCoverRgba(ToOpaqueRgba32(image).data(), image.width, image.height, still.data(), width, height);
            break;
        }
        case SourceKind::Video: {
            video = std::make_unique<engine::VideoDecoder>();
            std::string reason;
            if (!video->Open(source.path, &reason)) return Fail(reason, error);
            rotation = video->rotation();
            rate = video->frameRate();
            break;
        }
    }
    // Written as a negated comparison so that NaN is refused as well; Tick multiplies by this rate
    // to find the frame index.
    if (!(rate > 0) || !std::isfinite(rate)) return Fail("the frame rate must be positive", error);
    // The full frame size is tried even when warm-up frames come first, so a size that does not
    // fit fails here and not at the first real frame.
    if (!Reinitialize(width, height, engine::TextureFormat::RGBA32)) {
        return Fail(
            "a " + std::to_string(width) + "x" + std::to_string(height) + " picture does not fit a texture",
            error);
    }
    const int warmUp = std::max(0, source.warmUpFrames);
    if (warmUp > 0) Reinitialize(kWarmUpSide, kWarmUpSide, engine::TextureFormat::RGBA32);

    still_ = std::move(still);
    frameWidth_ = width;
    frameHeight_ = height;
    video_ = std::move(video);
    rate_ = rate;
    turn_ = rotation;
    stored_.reset();
    // Only these turns need a second texture to decode into; with any other rotation value the
    // frames are decoded straight into this one.
    if (rotation == 90 || rotation == 180 || rotation == 270) stored_ = std::make_unique<engine::Texture2D>(0, 0);
    ticked_ = false;
    elapsed_ = 0;
    // One below the first index, so that frame 0 counts as new on the first tick.
    delivered_ = -1;
    loopStart_ = 0;
    readThisLoop_ = 0;
    broken_ = false;
    updated_ = false;
    warmUpLeft_ = warmUp;
    playing_ = true;
    CameraTicker::Get().EnsureHook(*running);
    return true;
}

// Frees the decoder and the still, so a later Play has to open the source again and starts from
// its beginning. Calling it on a stopped camera does no harm.
void CameraTexture::Stop() {
    playing_ = false;
    updated_ = false;
    video_.reset();
    still_.clear();
}

void CameraTexture::Tick() {
    // Cleared before any early return, so the flag holds for a single engine frame even when the
    // camera has stopped or broken.
    updated_ = false;
    if (!playing_ || broken_) return;
    // The first tick adds nothing, because its delta covers time from before the camera was
    // ticked.
    if (ticked_) elapsed_ += engine::Time::unscaledDeltaTime();
    ticked_ = true;
    // The small allowance keeps summed frame times from landing just short of a frame boundary.
    auto index = static_cast<int64_t>(std::floor(elapsed_ * rate_ + 1e-6));
    // An engine running faster than the source often finds the same index again: at 60 against 30,
    // every second tick ends here.
    if (index <= delivered_) return;
    if (warmUpLeft_ > 0) {
        // Placeholders use up frame indices too: when no index is skipped, two warm-up frames take
        // 0 and 1, and the first real frame is index 2.
        --warmUpLeft_;  // the placeholder stays black
    } else if (!Deliver(index)) {
        return;
    }
    // Jumps to the current index, so frames missed during a slow engine frame are dropped and not
    // delivered late. A failed delivery returns before this and leaves the index due.
    delivered_ = index;
    updated_ = true;
}

bool CameraTexture::Deliver(int64_t index) {
    switch (device_.source.kind) {
        case SourceKind::Pattern:
            return DrawPattern(device_.source.pattern, frameWidth_, frameHeight_, index, *this);
        case SourceKind::Image:
            // The size differs after warm-up, when the texture is still the small placeholder;
            // still_ fits only the full frame size.
            if (width() != frameWidth_ || height() != frameHeight_ || format() != engine::TextureFormat::RGBA32) {
                if (!Reinitialize(frameWidth_, frameHeight_, engine::TextureFormat::RGBA32)) return false;
            }
            if (!LoadRawTextureData(still_)) return false;
            Apply();
            return true;
        case SourceKind::Video: {
            std::string reason;
            if (DeliverVideo(index, &reason)) return true;
            // Stops further ticks from reading the failed decoder, which also keeps the reason
            // from being logged again.
            broken_ = true;
            Fail(reason + "; the camera delivers no more frames", nullptr);
            return false;
        }
    }
    return false;
}

// The next frame the decoder will return has the overall index loopStart_ + readThisLoop_, and
// each path here must keep that true. Needs an open video_, which Play sets and Stop releases
// along with playing_.
bool CameraTexture::DeliverVideo(int64_t index, std::string* error) {
    engine::VideoDecoder& video = *video_;
    // After a long gap, jump within the loop instead of decoding every frame in between.
    int64_t count = video.frameCount();
    // An estimated count is not used, since the jump adds whole passes and a wrong length would
    // shift every later frame.
    if (!video.frameCountIsEstimate() && count > 0 && index - (loopStart_ + readThisLoop_) > count) {
        // With 30 frames, loopStart_ 0 and index 100, the division gives 3 passes: loopStart_
        // becomes 90 and the frame sought is 10.
        loopStart_ += (index - loopStart_) / count * count;
        int64_t local = index - loopStart_;
        if (video.SeekToFrame(local)) {
            readThisLoop_ = local;
        } else {
            // Without a seek the pass begins at its first frame, and the loop below skips forward
            // to the wanted one.
            readThisLoop_ = 0;
            if (!video.Rewind(error)) return false;
        }
    }
    // Frames before the wanted one are skipped, not written to the texture. The loop ends once the
    // wanted frame has been read and counted.
    while (loopStart_ + readThisLoop_ <= index) {
        bool wanted = loopStart_ + readThisLoop_ == index;
        engine::VideoReadResult result = wanted ? ReadWantedFrame(video, error) : video.SkipNextFrame(error);
        if (result == engine::VideoReadResult::Error) return false;
        if (result == engine::VideoReadResult::Frame) {
            if (wanted) MakeOpaque();
            ++readThisLoop_;
            continue;
        }
        // End of the file: start the next pass.
        if (readThisLoop_ == 0) {
            if (error) *error = "video " + video.path().string() + " has no frames";
            return false;
        }
        // Uses the number of frames really read, so looping stays right even when the reported
        // count is an estimate.
        loopStart_ += readThisLoop_;
        readThisLoop_ = 0;
        if (!video.Rewind(error)) return false;
    }
    return true;
}

engine::VideoReadResult CameraTexture::ReadWantedFrame(engine::VideoDecoder& video, std::string* error) {
    if (!stored_) return video.ReadNextFrame(*this, frameWidth_, frameHeight_, error);
    // Decoded on its side at the turned size, then turned upright into the frame.
    const bool quarter = turn_ != 180;
    engine::VideoReadResult result = video.ReadNextFrame(*stored_, quarter ? frameHeight_ : frameWidth_,
                                                         quarter ? frameWidth_ : frameHeight_, error);
    if (result != engine::VideoReadResult::Frame) return result;
    auto raw = stored_->GetRawTextureData();
    std::vector<uint8_t> pixels(raw.begin(), raw.end());
    int w = stored_->width(), h = stored_->height();
    engine::TurnUprightByExif(pixels, w, h, 4, engine::ExifOrientationOfClockwiseTurn(turn_));
    // Compared after the turn, when w and h describe the upright picture. They differ from the
    // texture's size on the first frame after warm-up.
    if ((width() != w || height() != h) && !Reinitialize(w, h, engine::TextureFormat::RGBA32)) {
        if (error) *error = "a turned frame of " + video.path().string() + " does not fit the camera";
        return engine::VideoReadResult::Error;
    }
    if (!LoadRawTextureData(pixels)) {
        if (error) *error = "a turned frame of " + video.path().string() + " does not fit the camera";
        return engine::VideoReadResult::Error;
    }
    Apply();
    return result;
}

void CameraTexture::MakeOpaque() {
    std::span<uint8_t> pixels = GetRawTextureData();
    bool changed = false;
    for (size_t i = 3; i < pixels.size(); i += 4) {
        changed |= pixels[i] != 255;
        pixels[i] = 255;
    }
    // A video that is already opaque needs no second Apply.
    if (changed) Apply();
}

namespace detail {
void StopAllCameras() {
    // Stop leaves the list alone, so it can be walked directly; the cameras stay registered and
    // can be played again.
    for (CameraTexture* camera : CameraTicker::Get().cameras) camera->Stop();
}
}  // namespace detail

}  // namespace platform::camera
