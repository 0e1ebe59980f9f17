#include "app/scenes/scenes.h"
#include "engine/core/game_object.h"
#include "shell/startup/ar_comp_check.h"

namespace app::scenes {

void BuildStartScene(engine::Scene&) { engine::GameObject::Create("ARCompCheck").AddComponent<ARCompCheck>(); }

}  // namespace app::scenes
