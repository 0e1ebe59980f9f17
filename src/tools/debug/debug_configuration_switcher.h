#pragma once
// The debug panel's tracker-configuration list, texture button and blend-shape sliders. Its
// events exist only once a panel has created them.

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {
class Texture;
}

class DEBUG_ConfigurationSwitcher : public engine::Component {
public:
    static inline engine::StaticEvent<engine::Texture*> ChangeTextureE;
    static inline engine::StaticEvent<float, float, float> DebugSliderChanged;
    static inline engine::StaticEvent<float, float> DebugSliderChanged2;
    static inline engine::StaticEvent<float, float, float, float> DebugEyesSliderChanged;
    // The plane toggle and the plane distance control of the developer panel.
    static inline engine::StaticEvent<> DebugTogglePlaneVisability;
    static inline engine::StaticEvent<float> DebugPlaneDistanceChanged;

    void Awake() override;
    // Re-initialises the tracker with the chosen configuration file.
    void ChangeConfig(const std::string& configName);
};
