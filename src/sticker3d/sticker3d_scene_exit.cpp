/*
 * Leaves the scene once, from the button or the back key: Back goes through the step controller
 * when the scene has one and otherwise loads the camera scene directly.
 */
#include "sticker3d/sticker3d_scene_exit.h"

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/gui/selectable.h"
#include "hub/scene_indices.h"
#include "sticker3d/stickers_state_controller.h"

namespace Sticker3D {

void Sticker3DSceneExit::Start() {
    if (backButton) backButton->onClick.Add(this, &Sticker3DSceneExit::Back);
}

void Sticker3DSceneExit::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) Back();
}

void Sticker3DSceneExit::Back() {
    if (leaving_) return;
    // Stays set, since the button and the key can both fire before the scene changes.
    leaving_ = true;
    engine::Log::Info("Back from the 3D-sticker scene to the camera screen");
    if (auto* steps = engine::GameObject::FindObjectOfType<StickersStateController>())
        steps->OpenMainScene();  // unloads the model first
    else
        engine::SceneManager::LoadScene(SceneIndices::Camera);
}

}  // namespace Sticker3D
