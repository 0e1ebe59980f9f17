#pragma once
// The debug panel's class events, through which it reaches the masks and the AR placement: the
// first switcher to come up creates them and they then stay for the run; listeners subscribe only
// once they exist. The panel itself (DEBUG_ConfigurationSwitcher) sits with the tools.

#include <string>

#include "engine/core/event.h"

namespace engine {
class Texture;
}

struct DebugEvents {
    static inline engine::StaticEvent<const std::string&> UpdateShownAUs;
    static inline engine::StaticEvent<engine::Texture*> ChangeTextureE;
    static inline engine::StaticEvent<float, float, float> DebugSliderChanged;
    static inline engine::StaticEvent<float, float> DebugSliderChanged2;
    static inline engine::StaticEvent<float> DebugPlaneDistanceChanged;
    static inline engine::StaticEvent<> DebugTogglePlaneVisability;
    static inline engine::StaticEvent<float, float, float, float> DebugEyesSliderChanged;
};

// The value of a developer control in its shortest exact form ("0.5", "80").
std::string ShortestNumber(float value);
