#pragma once
// Small developer controls: the anchoring-mode switch, the tracker's compression-step slider, the
// microphone switch and the plane-handle raycaster.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/per_run.h"
#include "engine/gui/selectable.h"
#include "engine/gui/slider.h"
#include "engine/gui/text.h"

namespace FaceTracker {
class TrackerBasic;
}

class DEBUG_AnchoringTypeSwitch : public engine::Component {
public:
    enum class AnchoringType { addedAnchor = 0, anchorAttachedToPlane = 1 };

    static inline engine::PerRun<engine::Ref<DEBUG_AnchoringTypeSwitch>> instance;

    AnchoringType anchoringType = AnchoringType::addedAnchor;
    engine::Ref<engine::Button> switchButton;
    engine::Ref<engine::Text> label;

    AnchoringType GetCurrentAnchoringType() const { return anchoringType; }
    void Switch();

    void OnEnable() override;
    void OnDisable() override;
    std::string typeName() const override { return "DEBUG_AnchoringTypeSwitch"; }

private:
    void ShowCaption();
};

// Sets the tracker's compression-step count from the slider, truncated.
class compressionManager : public engine::Component {
public:
    engine::Ref<engine::Slider> slider;
    engine::Ref<FaceTracker::TrackerBasic> tr;

    void Awake() override;
    void OnDestroy() override;
    std::string typeName() const override { return "compressionManager"; }

private:
    void Changed(float value);
};

class DEBUG_Microphone : public engine::Component {
public:
    static inline engine::PerRun<int> currentMic;
    static inline engine::StaticEvent<int> SwitchMicrophone;

    engine::Ref<engine::Button> swButton;
    engine::Ref<engine::Text> bText;

    static int GetCurrentMic() { return currentMic.get(); }
    // Nothing without microphones.
    void Next();

    void Awake() override;
    void OnDestroy() override;
    std::string typeName() const override { return "DEBUG_Microphone"; }

private:
    void ShowCaption(const std::vector<std::string>& names);
};

// On each press of the primary pointer, a ray from the main camera (100 units): a hit object's
// parent that is an `IDraggable` begins a drag there.
class DEBUG_Raycaster : public engine::Component {
public:
    void Update() override;
    std::string typeName() const override { return "DEBUG_Raycaster"; }
};
