#pragma once
// A camera's live picture: an RGBA32 texture (bottom row first) that a playing camera refills
// during the input phase of each engine frame in which its source has a new frame.
//
// Frames follow the engine's real (unscaled) time at the source's rate: a video's own rate, and
// for a pattern or an image the device's rate capped by the requested one. A video loops; an image
// is delivered again at every tick of that rate.
//
// Frames have the size the application requested, or the nearest the device offers, or the device's
// native size when none was requested (ChooseFrameSize). An image or video is scaled, aspect kept,
// to cover the frame and cropped to its centre (area filtering when it shrinks, bilinear when it
// grows); a pattern is drawn at the frame size. An image is scaled once when the camera starts, a
// video frame once as it is decoded. A video with a rotation is delivered upright, as a player shows
// it: its stored frames are decoded at the turned size and turned into the frame.
// An image is seen upright by its EXIF orientation. Frames are opaque.
//
// Driving: the first Play registers one input-phase hook on the running engine (again for each new
// engine), which steps every playing camera; the caller adds nothing to the scene.
//
// A device with warm-up frames starts at 16 x 16 and delivers that many black placeholder frames
// before the first real one, which brings the frame size.
//
// A source that cannot be read makes Play fail: the reason goes to the log and to the caller, the
// texture keeps its size and pixels and isPlaying stays false. A video that fails part-way logs the
// reason once and delivers no further frames; the camera still reads as playing until Stopped.
//
// Create it as an asset (engine::AssetStore::Create<CameraTexture>(...)); destroying it stops it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/texture2d.h"
#include "platform/camera/camera_system.h"

namespace engine {
class VideoDecoder;
enum class VideoReadResult;
}

namespace platform::camera {

class CameraTexture : public engine::Texture2D {
public:
    static constexpr int kWarmUpSide = 16;

    // An empty device name takes the first device. A requested rate of 0 leaves the device's own.
    explicit CameraTexture(std::string deviceName = {}, int requestedWidth = 0, int requestedHeight = 0,
                           int requestedFPS = 0);
    ~CameraTexture() override;
    CameraTexture(const CameraTexture&) = delete;
    CameraTexture& operator=(const CameraTexture&) = delete;

    const std::string& deviceName() const { return deviceName_; }
    int requestedWidth() const { return requestedWidth_; }
    int requestedHeight() const { return requestedHeight_; }
    int requestedFPS() const { return requestedFPS_; }

    // Opens the device's source; the texture takes the frame size at once, cleared to
    // transparent black, and the first frame arrives in the next engine frame. True when already playing.
    // False, with the reason logged and in `error`, without a running engine, without the camera permission,
    // for an unknown device or for a source that cannot be read.
    bool Play(std::string* error = nullptr);
    // Stops delivering; the last frame stays in the texture.
    void Stop();
    bool isPlaying() const { return playing_; }

    // A new frame was written in this engine frame.
    bool didUpdateThisFrame() const { return updated_; }
    // Frames per second delivered while playing; 0 when stopped.
    double frameRate() const { return playing_ ? rate_ : 0; }
    // Clockwise degrees that show the picture upright: 0, since a video's frames are delivered
    // already turned by its own rotation.
    int videoRotationAngle() const { return 0; }
    // Frames are stored bottom row first already.
    bool videoVerticallyMirrored() const { return false; }

private:
    friend struct CameraTicker;
    void Tick();
    bool Deliver(int64_t index);
    bool DeliverVideo(int64_t index, std::string* error);
    // The wanted video frame into the texture at the frame size, turned upright by the video's rotation.
    engine::VideoReadResult ReadWantedFrame(engine::VideoDecoder& video, std::string* error);
    // A camera's frames are opaque: a video's transparency (a GIF's, say) is dropped.
    void MakeOpaque();
    bool Fail(std::string reason, std::string* error);

    std::string deviceName_;
    int requestedWidth_ = 0;
    int requestedHeight_ = 0;
    int requestedFPS_ = 0;

    bool playing_ = false;
    bool updated_ = false;
    bool broken_ = false;  // the source failed while playing
    DeviceConfig device_;  // as it was when Play started
    double rate_ = 0;
    int turn_ = 0;  // clockwise degrees that turn the video's stored frames upright
    bool ticked_ = false;  // the first tick after Play delivers frame 0 without advancing
    double elapsed_ = 0;
    int64_t delivered_ = -1;
    int warmUpLeft_ = 0;  // placeholder frames still to deliver

    int frameWidth_ = 0;  // the delivered (stored) frame size
    int frameHeight_ = 0;
    std::vector<uint8_t> still_;  // an image source's frame, RGBA32, scaled to the frame size
    std::unique_ptr<engine::VideoDecoder> video_;
    std::unique_ptr<engine::Texture2D> stored_;  // a turned video's frame as stored, before turning
    int64_t loopStart_ = 0;     // frame index at which the current pass through the video began
    int64_t readThisLoop_ = 0;  // frames read in the current pass
};

namespace detail {
// Stops every live camera (for CameraSystem::Reset).
void StopAllCameras();
}  // namespace detail

}  // namespace platform::camera
