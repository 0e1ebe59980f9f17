#include "app/scenes/scenes.h"
#include "engine/core/game_object.h"

namespace app::scenes {

void BuildSticker3DScene(engine::Scene&) { engine::GameObject::Create("Sticker3DRoot"); }

}  // namespace app::scenes
