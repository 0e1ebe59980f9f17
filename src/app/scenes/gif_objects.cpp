/*
 * Sets up the camera and controller that record the editor's canvas as a GIF, with the progress
 * text and blocker on a separate canvas. The framing component and the recorder share one camera,
 * so what is framed is what gets recorded.
 */
#include "app/scenes/gif_objects.h"

#include "app/scenes/scene_settings.h"
#include "app/scenes/ui_build.h"
#include "capture/gif/imgae_gif_camera.h"
#include "capture/gif/pro_gif_conroller.h"
#include "engine/gfx/camera.h"
#include "engine/gui/canvas.h"

namespace app::scenes {

ProGifConroller& BuildGifObjects(engine::Camera& gifCamera, engine::Canvas& editorCanvas) {
    using namespace ui;
    // Sees the editor's canvas as the editor's own camera does.
    gifCamera.orthographic = true;
    // Half the screen height makes one world unit one pixel. On a 1080 by 1920 screen the size is
    // 960 and the camera sits at 540, 960, the middle of the canvas.
    gifCamera.orthographicSize = engine::Screen::height() / 2.0f;
    gifCamera.transform().SetPosition({engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f, -10});
    gifCamera.cullingMask = 1 << kEditorLayer;

    auto& go = engine::GameObject::Create("ProGif");
    auto& framing = go.AddComponent<ImgaeGifCamera>();
    framing.effectCanvas = &editorCanvas;
    framing.imageGifCam = &gifCamera;
    auto& gif = go.AddComponent<ProGifConroller>();
    gif.recordingCamera = &gifCamera;

    // Over the screen, drawn by no camera, so never in the GIF.
    auto& canvas = engine::CreateUIObject("GifCanvas");
    auto& gifLayer = canvas.AddComponent<engine::Canvas>();
    gifLayer.sortingOrder = 25;
    gifLayer.insideSafeArea = true;
    auto& blocker = Panel("Blocker", canvas);
    blocker.AddComponent<engine::Image>().color = engine::Color{0, 0, 0, 0.5f};
    gif.uiActionsBlockerImage = blocker.GetComponent<engine::Image>();
    auto& progress = Label("Progress", canvas, 0.5f, 0.5f, "", style::Size::kBody);
    progress.alignment = engine::TextAnchor::MiddleCenter;
    progress.color = engine::Color::white;
    // Touches pass through the text to the blocker behind it.
    progress.raycastTarget = false;
    progress.gameObject().SetActive(false);
    gif.progressText = &progress;
    return gif;
}

}  // namespace app::scenes
