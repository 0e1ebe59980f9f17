#include "app/scenes/scenes.h"
#include "app/scenes/ui_build.h"
#include "engine/core/game_object.h"
#include "engine/gui/canvas.h"
#include "engine/gui/event_system.h"
#include "shell/startup/custom_input_module.h"
#include "sticker3d/sticker3d_scene_exit.h"

namespace app::scenes {
using namespace ui;

// Until the 3D-sticker editor is built, the scene holds only its way back to the camera screen.
void BuildSticker3DScene(engine::Scene&) {
    auto& root = engine::GameObject::Create("Sticker3DRoot");
    auto& exit = root.AddComponent<Sticker3D::Sticker3DSceneExit>();
    auto& canvas = engine::CreateUIObject("Sticker3DCanvas");
    canvas.AddComponent<engine::Canvas>();
    Label("Title", canvas, 0.5f, 0.6f, "3D stickers").alignment = engine::TextAnchor::MiddleCenter;
    style::Background(canvas, style::Palette::kScreen, 0);
    auto& back = MakeButton("Back", canvas, Shows(Icon::Back, "Back"), 0.12f, 0.94f, 160, 150, Tone::Control);
    exit.backButton = &back;
    auto& input = engine::GameObject::Create("EventSystem");
    input.AddComponent<engine::EventSystem>();
    input.AddComponent<CustomInputModule>();
}

}  // namespace app::scenes
