#pragma once
// The camera screen's capture side (shutter, photo, video recorder and hand-off) and the
// post-process editor with its save button, ffmpeg bridge and sharing page.

#include "engine/core/game_object.h"

namespace engine {
class Camera;
}
namespace FaceTracker {
class TrackerBasic;
class FaceMaskInstantiateController;
}  // namespace FaceTracker
class OnbordingVideos;
class PostprocessController;

namespace app::scenes {

struct CaptureSetup {
    engine::GameObject* complexRecordingPanel = nullptr;  // the camera screen's panel
    engine::Camera* videoCamera = nullptr;                // the camera picture
    engine::Camera* objectsCamera = nullptr;              // the masks and models over it
    engine::Camera* arCamera = nullptr;                   // the room's view while AR runs
    FaceTracker::TrackerBasic* tracker = nullptr;
    FaceTracker::FaceMaskInstantiateController* masks = nullptr;
    OnbordingVideos* onboarding = nullptr;  // warms up the recorder when it closes
};

void BuildCaptureObjects(const CaptureSetup& setup);

// The editor on its own canvas, with the camera that renders its overlays.
PostprocessController& BuildPostprocessEditor(engine::Camera& overlaysCamera);
// The sharing page an export opens, and the ffmpeg bridge exports and recordings go through.
void BuildSharingPage();

}  // namespace app::scenes
