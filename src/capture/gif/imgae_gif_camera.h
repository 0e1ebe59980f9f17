#pragma once
// Keeps an orthographic camera framed on the editor's preview picture, so a GIF of that camera
// shows the picture being edited.

#include "engine/core/component.h"
#include "engine/gfx/camera.h"
#include "engine/gui/canvas.h"
#include "engine/gui/rect_transform.h"

class ImgaeGifCamera : public engine::Component {
public:
    engine::Ref<engine::Canvas> effectCanvas;
    engine::Ref<engine::Camera> imageGifCam;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // Frames the camera on the preview rectangle `rect` of the effect canvas.
    void SetRectToImage(engine::RectTransform* rect);
    void SetRecorerSettings(float) {}
};
