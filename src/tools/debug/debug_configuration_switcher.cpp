#include "tools/debug/debug_configuration_switcher.h"

#include "engine/core/game_object.h"
#include "facetracking/tracker/tracker_basic.h"

void DEBUG_ConfigurationSwitcher::Awake() {
    ChangeTextureE.Create();
    DebugSliderChanged.Create();
    DebugSliderChanged2.Create();
    DebugEyesSliderChanged.Create();
}

void DEBUG_ConfigurationSwitcher::ChangeConfig(const std::string& configName) {
    if (auto* tracker = engine::GameObject::FindObjectOfType<FaceTracker::TrackerBasic>()) tracker->ReinitTracker(configName);
}
