/*
 * Rebuilds the scene list from empty after naming the layers. The order of the calls sets the
 * scene indices, so the optional scene comes last, where leaving it out shifts no other.
 */
#include "app/scenes/layers.h"
#include "app/scenes/scene_settings.h"
#include "app/scenes/scenes.h"
#include "engine/core/scene.h"

namespace app::scenes {

void RegisterBuildScenes() {
    RegisterLayers();
    engine::SceneManager::ClearBuild();
    engine::SceneManager::AddToBuild("start", BuildStartScene);
    engine::SceneManager::AddToBuild("main", BuildCameraScene);
    engine::SceneManager::AddToBuild("sticker3d", BuildSticker3DScene);
    if (SceneSettings::Current().debugPanels) engine::SceneManager::AddToBuild("headdeform", BuildHeadDeformScene);
}

}  // namespace app::scenes
