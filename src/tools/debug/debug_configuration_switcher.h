#pragma once
// The debug panel of the camera screen: cycles the face tracker's configuration and test textures
// onto the masks, drives mask blend shapes from sliders, sets the AR plane distance and cycles the
// planes the AR camera shows. It reaches masks and placement through the debug events.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/gfx/texture.h"
#include "engine/gui/selectable.h"
#include "engine/gui/slider.h"
#include "engine/gui/text.h"
#include "hub/debug_events.h"

namespace FaceTracker {
class TrackerBasic;
}

class DEBUG_ConfigurationSwitcher : public engine::Component, public DebugEvents {
public:
    std::vector<std::string> configs;  // tracker configuration files of the persistent data folder
    engine::Ref<engine::Button> switchB;
    engine::Ref<engine::Button> switchTextureB;
    engine::Ref<engine::Text> buttonTitle;
    engine::Ref<engine::Text> texButtonTitle;
    engine::Ref<FaceTracker::TrackerBasic> tracker;
    engine::Ref<engine::Text> AUs;
    std::vector<engine::Ref<engine::Texture>> textures;
    engine::Ref<engine::Slider> val1, val2, val3, val4, val5;
    engine::Ref<engine::Slider> planeStuckDistance;
    engine::Ref<engine::Text> planeDistanceText;
    engine::Ref<engine::Button> togglePlaneVisability;
    engine::Ref<engine::Slider> eyebs1, eyebs2, eyebs3, eyebs4;

    int currConfig = 0;
    int currTexture = 0;

    void Awake() override;
    void OnDestroy() override;

    // Both do nothing while their list is empty.
    void NextConfig();
    void NextTexture();

    std::string typeName() const override { return "DEBUG_ConfigurationSwitcher"; }

private:
    void ShowAUs(const std::string& text);
    void MouthChanged(float);
    void FaceChanged(float);
    void EyesChanged(float);
    void PlaneDistanceChanged(float value);
    void TogglePlanes();
    void ShowCaptions();
};
