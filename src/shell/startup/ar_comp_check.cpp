/*
 * Stores two starting preferences, then runs a routine that waits for the AR availability answer,
 * records it as 0 or 1 in "ARSupported" and replaces the start scene with the camera scene.
 */
#include "shell/startup/ar_comp_check.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/data/prefs.h"
#include "platform/ar/ar_availability.h"
#include "hub/scene_indices.h"

using platform::ar::ARAvailability;
using platform::ar::ARSessionState;

void ARCompCheck::Start() {
    engine::Prefs::SetInt("ShowLoadingPanel", 1);
    engine::Prefs::SetInt("ARKitFaceSupported", 0);
    StartRoutine(CheckAndLoad());
}

engine::Routine ARCompCheck::CheckAndLoad() {
    co_await engine::NextFrame{};
    co_await engine::WaitFor(ARAvailability::CheckAvailability());
    // No time-out and no error branch: every state but unsupported counts as supported.
    if (ARAvailability::state() == ARSessionState::Unsupported) {
        engine::Prefs::SetInt("ARSupported", 0);
        engine::Log::Info("loading scene ar unsupported");
    } else {
        engine::Prefs::SetInt("ARSupported", 1);
        engine::Log::Info("loading scene ar supported");
    }
    // Both branches arrive here with the flag already stored, so code in the camera scene can read
    // it from its first step.
    engine::SceneManager::LoadScene(SceneIndices::Camera, engine::LoadSceneMode::Single);
}
