#pragma once
// A slide-in panel for tuning the expression thresholds of the mask on face slot 0 while it is
// worn: one block per watcher, rebuilt whenever that mask changes. Changes are not saved.

#include <vector>

#include "engine/core/component.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "facetracking/effects/face_effect_controller.h"

namespace FaceTracker {

class ActionUnitsCalibrator : public engine::Component {
public:
    engine::Ref<engine::GameObject> uiPanel;
    engine::Ref<engine::Transform> parent;
    engine::Ref<engine::GameObject> blockTemplate;  // holds a FaceAnimationActionsUiController
    engine::Ref<engine::RectTransform> movePanel;
    engine::Ref<engine::Button> showHideBtn;
    std::vector<engine::Ref<FaceEffectController>> effects;

    bool isPanelShowed() const;
    void ShowHideClickHandler();

    void Start() override;
    void Update() override;
    std::string typeName() const override { return "ActionUnitsCalibrator"; }

private:
    bool NeedsWatchers() const;
    void RemoveBlocks();
    void BuildBlocks();
};

}  // namespace FaceTracker
