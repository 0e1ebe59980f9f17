/*
 * Sets up the 3D-sticker scene: first the sticker objects, then one object that holds both the
 * event system and its input module.
 */
#include "app/scenes/scenes.h"
#include "app/scenes/sticker3d_objects.h"
#include "engine/core/game_object.h"
#include "engine/gui/event_system.h"
#include "shell/startup/custom_input_module.h"

namespace app::scenes {

void BuildSticker3DScene(engine::Scene&) {
    BuildSticker3DObjects();
    auto& input = engine::GameObject::Create("EventSystem");
    input.AddComponent<engine::EventSystem>();
    input.AddComponent<CustomInputModule>();
}

}  // namespace app::scenes
