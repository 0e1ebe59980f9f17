#pragma once
// One effect block of the calibration panel: a row per condition of one watcher.

#include "engine/core/component.h"
#include "engine/gui/text.h"
#include "facetracking/effects/face_effect_controller.h"
#include "ui/scroll/scroll_rect_nested.h"

namespace FaceTracker {

class FaceAnimationActionsUiController : public engine::Component {
public:
    engine::Ref<engine::Text> activateEffectTypeText;
    engine::Ref<engine::Transform> actionsParent;
    engine::Ref<engine::GameObject> rowTemplate;  // holds a FaceAnimationActionUiController
    engine::Ref<ScrollRectNested> scroll;
    engine::Ref<FaceEffectController> effect;

    void Initialize(FaceEffectController* watcher);

    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<Component> Clone() const override { return CloneAs<FaceAnimationActionsUiController>(); }
    std::string typeName() const override { return "FaceAnimationActionsUiController"; }
};

}  // namespace FaceTracker
