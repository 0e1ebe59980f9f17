/*
 * Renders a list of cameras into one render target and offers the picture to the recorder, stamped
 * with the clock's time. The constructor creates the target and joins the end-of-frame list, which
 * then drives CaptureFrame until Dispose leaves the list and destroys the target. The disposed_
 * flag covers both a disposed input and one whose construction was refused.
 */
#include "engine/media/camera_input.h"

#include <algorithm>

#include "engine/core/asset.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/end_of_frame_list.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/render_texture.h"
#include "engine/media/mp4_recorder.h"
#include "engine/media/realtime_clock.h"

namespace engine {
namespace {

using LiveInputs = EndOfFrameList<CameraInput, &CameraInput::CaptureFrame>;

}  // namespace

CameraInput::CameraInput(std::shared_ptr<MP4Recorder> recorder, std::shared_ptr<RealtimeClock> clock,
                         std::vector<Ref<Camera>> cameras)
    : recorder_(std::move(recorder)), clock_(std::move(clock)), cameras_(std::move(cameras)) {
    // With disposed_ set here, CaptureFrame and Dispose return at once, so the missing recorder or
    // clock is not dereferenced.
    if (!recorder_ || !clock_) {
        Log::Error("A camera input needs a recorder and a clock");
        disposed_ = true;
        return;
    }
    auto& target = AssetStore::Create<RenderTexture>(recorder_->width(), recorder_->height(), 24);
    target.SetName("CameraInput target");
    target_ = target;
    LiveInputs::Add(this);
}

CameraInput::~CameraInput() { Dispose(); }

void CameraInput::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    LiveInputs::Remove(this);
    if (target_) Object::DestroyImmediate(target_.get());
    target_.reset();
}

void CameraInput::CaptureFrame() {
    if (disposed_ || !target_) return;
    int64_t now = clock_->timestamp();
    // Asked before any rendering, and with the same timestamp that is committed below.
    if (!recorder_->WantsFrame(now)) return;
    RenderTexture& target = *target_;
    if (!target.Create()) return;
    target.Clear(true, true, Color{0, 0, 0, 1});
    for (const Ref<Camera>& ref : cameras_) {
        Camera* camera = ref.get();
        if (!camera || !camera->isActiveAndEnabled()) continue;
        // The camera draws into the recording target for this pass only.
        Ref<RenderTexture> own = camera->targetTexture;
        camera->targetTexture = target_;
        camera->Render();
        camera->targetTexture = own;
    }
    std::string error;
    // The target's pixels go to the recorder as they are; it is cleared again before the next frame.
    if (recorder_->CommitFrameExchanging(target, now, &error)) {
        // Counts accepted frames only. After a failure the input stays registered and tries again
        // at the next frame.
        ++framesCommitted_;
    } else {
        Log::Warning("Camera input: " + error);
    }
}

}  // namespace engine
