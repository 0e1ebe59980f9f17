#pragma once
// The bar of buttons while a layer is edited. Each state setter shows exactly its controls:
//   first: Next; anchor stage: Next, reset anchor; animation picking (min): anim toggle, loop toggle
//   when a loop choice is mirrored, Next; animation picking (full): Next, reset; face gesture: Next;
//   final: Save, reset anchor; texture editor: Save, Cancel.
// The texture-editor state also shows the bar and remembers the layer kind that Cancel reverts.

#include <string>

#include "engine/core/component.h"
#include "engine/gui/selectable.h"
#include "engine/gui/toggle.h"
#include "maskbuilder/modes/builder_mode.h"

namespace MaskBuilder {

class newMaskBuilderController;

class layerEditorBottomPanelUIcontroller : public engine::Component {
public:
    engine::Ref<engine::Toggle> animToggle, loopToggle;
    engine::Ref<engine::Button> changeModel, nextButton, saveButton, resetButton, resetAnchorButton, CancelButton;
    engine::Ref<newMaskBuilderController> newMBPC;
    // The row loop toggle the bar mirrors, or none when the row offers no loop choice.
    engine::Ref<engine::Toggle> refLoopToggle;
    MasksBuilder::BuilderMode currentTMode = MasksBuilder::BuilderMode::Saving;

    void HidePanel();
    void SetFirstState();
    void SetAnchorStageState();
    void SetAnimationPickingMinSate();
    void SetAnimationPickingFullSate();
    void SetFaceGestueState();
    void SetFinalSate();
    void SetTextureEditorState(MasksBuilder::BuilderMode mode);
    void BlockNextBtn(bool block);
    // Cancel: the edit of the remembered kind ends without saving.
    void Cancel();

    void Start() override;
    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<layerEditorBottomPanelUIcontroller>(); }
    std::string typeName() const override { return "layerEditorBottomPanelUIcontroller"; }

private:
    struct Shown {
        bool anim = false, loop = false, change = false, next = false, save = false, reset = false, resetAnchor = false,
             cancel = false;
    };
    void ShowOnly(const Shown& shown);
};

}  // namespace MaskBuilder
