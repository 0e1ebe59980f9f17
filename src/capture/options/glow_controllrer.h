#pragma once
// The glow button of the camera screen: switches the camera's glow and shows its state.

#include "capture/filters/fast_mobile_bloom.h"
#include "engine/core/component.h"
#include "engine/gui/image.h"
#include "engine/gui/sprite.h"

class glowControllrer : public engine::Component {
public:
    engine::Ref<FastMobileBloom> fmb;
    engine::Ref<engine::Sprite> Active, Inactive;
    engine::Ref<engine::Image> bg;

    void OnEnable() override { setState(); }
    void toggleGlow();
    void TurnGlow(bool on);
    void setState();

    std::string typeName() const override { return "glowControllrer"; }
};
