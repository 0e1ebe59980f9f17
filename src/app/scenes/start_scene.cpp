#include "app/scenes/scenes.h"
#include "engine/core/game_object.h"
#include "shell/services/external_open_postprocess.h"
#include "shell/startup/ar_comp_check.h"

namespace app::scenes {

void BuildStartScene(engine::Scene&) {
    engine::GameObject::Create("ARCompCheck").AddComponent<ARCompCheck>();
    // Lives for the run: the picker's selections open the editor once the camera scene is up.
    engine::GameObject::Create("ExternalOpenPostprocess").AddComponent<ExternalOpenPostprocess>();
}

}  // namespace app::scenes
