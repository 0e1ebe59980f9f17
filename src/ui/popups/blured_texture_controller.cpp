/*
 * Hides its own layers, waits for the end of the frame, then shows the screen as captured there.
 * The texture is owned here and destroyed when replaced or with the controller.
 */
#include "ui/popups/blured_texture_controller.h"

#include "engine/core/game_object.h"
#include "engine/gfx/screen_capture.h"
#include "engine/gfx/texture2d.h"

void BluredTextureController::ShowPanel() {
    // Transparent until the capture is ready, so the old picture is not captured again.
    if (bg) bg->color = engine::Color{0, 0, 0, 0};
    for (auto& panel : panels)
        if (panel) panel->SetActive(false);
    // Activated before the routine is started on it.
    gameObject().SetActive(true);
    StartRoutine(CaptureAtEndOfFrame());
}

engine::Routine BluredTextureController::CaptureAtEndOfFrame() {
    co_await engine::EndOfFrame{};
    // The previous capture is replaced; it belongs to this controller.
    if (capture_) engine::Object::Destroy(capture_.get());
    auto& shot = engine::ScreenCapture::CaptureScreenshotAsTexture();
    shot.Apply();
    capture_ = &shot;
    if (bg) {
        bg->texture = engine::Ref<engine::Texture>(&shot);
        bg->color = engine::Color{1, 1, 1, 1};
    }
}

void BluredTextureController::OnDestroy() {
    if (capture_) engine::Object::Destroy(capture_.get());
}
