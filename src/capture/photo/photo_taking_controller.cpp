#include "capture/photo/photo_taking_controller.h"

#include "capture/editor/postprocess_controller.h"
#include "ui/layout/orientation_notifier.h"
#include "capture/shutter/recording_button.h"
#include "capture/video/recording_panel_activator.h"
#include "engine/core/log.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/texture2d.h"
#include "backend/analytics/facebook_initializer.h"
#include "hub/mode_hub.h"
#include "ui/utils/texture_utils.h"

using namespace engine;
using FaceTracker::VisageDeviceOrientation;

void PhotoTakingController::OnEnable() {
    RecordingButton::onPhotoButtonPressed.Create().Add(this, &PhotoTakingController::MakePhoto);
}

void PhotoTakingController::OnDisable() {
    if (auto* e = RecordingButton::onPhotoButtonPressed.get())
        e->Remove(this, &PhotoTakingController::MakePhoto);
}

void PhotoTakingController::MakePhoto() {
    if (cameraSound) cameraSound->Play();
    FacebookInitializer::FB_PhotoCreatedEvent.RaiseIfExists();
    auto* editor = PostprocessController::Instance();
    if (editor) editor->source = FacebookInitializer::CreatedFileSource::CreateNew;

    std::vector<Camera*> cameras;
    for (const auto& c : renderingCameras)
        if (c && c->isActiveAndEnabled()) cameras.push_back(c.get());
    Texture2D* photo = UniUtils::TextureUtils::RenderTextureFromCamera(cameras, photoRect.get(),
                                                                       photoWiderSideSize, useAnchors);
    if (!photo) {
        Log::Error("PhotoTakingController: nothing to render the photo from (no cameras or capture frame)");
        return;
    }
    auto orientation = OrientationNotifier::GetDeviceOrientation();
    if (orientation == VisageDeviceOrientation::LandscapeRight ||
        orientation == VisageDeviceOrientation::LandscapeLeft) {
        bool clockwise = orientation == VisageDeviceOrientation::LandscapeRight;
        Texture2D& turned = UniUtils::TextureUtils::RotateTexture(*photo, clockwise);
        Object::DestroyImmediate(photo);
        photo = &turned;
    }

    auto* panels = RecordingPanelActivator::Instance();
    RecordingPanelType kind = panels ? panels->CurrentRecordingPanelType : RecordingPanelType::None;
    if (editorEntry) {
        editorEntry(*photo, kind);
    } else if (editor) {
        editor->StartPostprocess(*photo, kind);
    } else {
        Object::DestroyImmediate(photo);
    }
    if (panels) panels->DeactivateAll();
    OnPhotoTaken.Raise();
    ModeHub::ExternalCloseRecordingPanel.RaiseIfExists();
}
