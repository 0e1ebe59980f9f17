#pragma once
// The first hint of the camera screen: shown at the first three starts on devices with AR.
// Whether AR runs is the start-up check's stored "ARSupported".

#include <string>

#include "engine/core/component.h"

class firtsTipCtrl : public engine::Component {
public:
    static constexpr const char* kKey = "firstTip";
    static constexpr int kDontShowAgain = 11;

    void OnEnable() override;
    void Start() override;
    void DontShowAgain();
    void HideTip();

    std::string typeName() const override { return "firtsTipCtrl"; }
};
