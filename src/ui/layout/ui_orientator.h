#pragma once
// Keeps an interface element upright when the device turns: its z rotation follows the device
// orientation around the angle it had when first enabled.

#include <string>

#include "ui/layout/orientation_notifier.h"
#include "engine/core/component.h"
#include "engine/gui/rect_transform.h"

class UIOrientator : public engine::Component {
public:
    engine::Ref<engine::RectTransform> rectTransform;
    float defaultRotation = 0;  // degrees

    void OnEnable() override;
    void OnDisable() override;
    void Apply(FaceTracker::VisageDeviceOrientation orientation);

    std::string typeName() const override { return "UIOrientator"; }

private:
    engine::Ref<OrientationNotifier> notifier_;
    bool remembered_ = false;
};
