#pragma once
// Feeds the picture of a list of cameras to a recorder: from creation until Dispose, at the end of
// every engine frame the cameras are rendered, in list order, into one render target of the
// recorder's size and the result is committed with the clock's time (its pixels handed over, not
// copied). Each camera keeps its own
// clear flags, so later cameras draw over earlier ones; the target starts cleared to black.
// Cameras that are destroyed, disabled or on an inactive object are skipped. Frames the recorder
// would drop on its frame-rate grid are not rendered.
//
// Main thread. Driving: an end-of-frame hook on the running engine, registered on first use.

#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Camera;
class MP4Recorder;
class RealtimeClock;
class RenderTexture;

class CameraInput {
public:
    CameraInput(std::shared_ptr<MP4Recorder> recorder, std::shared_ptr<RealtimeClock> clock,
                std::vector<Ref<Camera>> cameras);
    ~CameraInput();  // disposes
    CameraInput(const CameraInput&) = delete;
    CameraInput& operator=(const CameraInput&) = delete;

    // Stops committing frames at once; harmless when repeated.
    void Dispose();
    bool disposed() const { return disposed_; }

    // Frames committed so far.
    int64_t framesCommitted() const { return framesCommitted_; }

    // Renders and commits one frame now (what the end-of-frame hook does).
    void CaptureFrame();

private:
    std::shared_ptr<MP4Recorder> recorder_;
    std::shared_ptr<RealtimeClock> clock_;
    std::vector<Ref<Camera>> cameras_;
    Ref<RenderTexture> target_;
    bool disposed_ = false;
    int64_t framesCommitted_ = 0;
};

}  // namespace engine
