#pragma once
// Turns the shutter's photo event into a still picture of the camera scene, upright for the way
// the device is held, and opens it in the post-process editor.

#include <functional>
#include <vector>

#include "capture/video/recording_panel_activator.h"
#include "engine/anim/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/gfx/camera.h"
#include "engine/gui/rect_transform.h"

namespace engine {
class Texture2D;
}

class PhotoTakingController : public engine::Component {
public:
    // Raised after the photo was handed to the editor.
    engine::Event<> OnPhotoTaken;

    // The screen's cameras in drawing order; those switched off add nothing to the photo.
    std::vector<engine::Ref<engine::Camera>> renderingCameras;
    engine::Ref<engine::RectTransform> photoRect;               // the capture frame
    int photoWiderSideSize = 4096;
    bool useAnchors = false;
    engine::Ref<engine::AudioSource> cameraSound;
    // Where a photo goes (it owns the picture from then on); unset opens PostprocessController.
    std::function<void(engine::Texture2D&, RecordingPanelType)> editorEntry;

    void OnEnable() override;
    void OnDisable() override;

    // Listener of RecordingButton::onPhotoButtonPressed while enabled.
    void MakePhoto();
};
