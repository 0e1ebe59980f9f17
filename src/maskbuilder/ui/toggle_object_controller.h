#pragma once
// A pair of toggles (standalone, mask part) of which at least one stays on: switching off the last
// one that is on turns standalone back on, without notification.

#include "engine/core/component.h"

namespace engine {
class Toggle;
}

namespace MasksBuilder {

class ToggleObjectController : public engine::Component {
public:
    engine::Ref<engine::Toggle> standaloneToggle;
    engine::Ref<engine::Toggle> maskpartToggle;

    bool IsStandalone() const;
    bool IsMaskPart() const;

    void OnEnable() override;
    void OnDisable() override;
    std::string typeName() const override { return "ToggleObjectController"; }

private:
    void StandaloneChanged(bool on);
    void MaskPartChanged(bool on);
};

}  // namespace MasksBuilder
