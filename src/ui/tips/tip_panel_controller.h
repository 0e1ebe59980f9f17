#pragma once
// The two-finger hint panel: shown until it has been closed five times.

#include <string>

#include "engine/core/component.h"

class tipPanelController : public engine::Component {
public:
    static constexpr const char* kKey = "tipTwoFingersSkipped";

    void OnEnable() override;
    void ClosePanel();

    std::string typeName() const override { return "tipPanelController"; }
};
