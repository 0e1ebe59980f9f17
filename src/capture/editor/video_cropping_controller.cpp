/*
 * Switches the trimming panel on when asked, and redirects its reference when the component is
 * cloned.
 */
#include "capture/editor/video_cropping_controller.h"

#include "engine/core/clone_map.h"

void VideoCroppingController::StartCropping(engine::VideoClip&) {
    if (croppingPanel) croppingPanel->SetActive(true);
}

void VideoCroppingController::Remap(const engine::CloneMap& map) { map.Remap(croppingPanel); }
