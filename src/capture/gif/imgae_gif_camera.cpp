/*
 * Sets an orthographic camera's size from the rectangle announced by the postprocess controller's
 * event, which it follows while enabled. The rectangle is measured in world units through the
 * scale of the effect canvas.
 */
#include "capture/gif/imgae_gif_camera.h"

#include "capture/editor/postprocess_controller.h"
#include "engine/core/application.h"

void ImgaeGifCamera::Start() {
    if (effectCanvas) effectCanvas->renderMode = engine::Canvas::RenderMode::WorldSpace;
}

void ImgaeGifCamera::OnEnable() { PostprocessController::OnSetRectToImage->Add(this, &ImgaeGifCamera::SetRectToImage); }

void ImgaeGifCamera::OnDisable() {
    PostprocessController::OnSetRectToImage->Remove(this, &ImgaeGifCamera::SetRectToImage);
}

void ImgaeGifCamera::SetRectToImage(engine::RectTransform* rect) {
    if (!rect || !effectCanvas || !imageGifCam) return;
    auto* canvasRect = engine::AsRectTransform(effectCanvas->transform());
    if (!canvasRect) return;
    const engine::Vector3 scale = canvasRect->lossyScale();
    const float W = canvasRect->rect().width * scale.x;
    const float H = canvasRect->rect().height * scale.y;
    // Only the anchors count, as fractions of the canvas; offsets of the rectangle do not enter
    // the size.
    const float w = (rect->anchorMax().x - rect->anchorMin().x) * W;
    float h = (rect->anchorMax().y - rect->anchorMin().y) * H;
    const float screenW = static_cast<float>(engine::Screen::width());
    const float screenH = static_cast<float>(engine::Screen::height());
    // A rectangle at least as wide as the screen's shape is framed by its width.
    if (screenW * h <= w * screenH) h = w * screenH / screenW;
    // This size is half the visible height. On a 1000 by 2000 screen, a 5 by 5 rectangle has its h
    // raised to 10 and gives 5, while a 2 by 5 one keeps h at 5 and gives 2.5.
    imageGifCam->orthographicSize = h / 2;
}
