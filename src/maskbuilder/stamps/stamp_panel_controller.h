#pragma once
// The stamp panel: four kind buttons (lips, eye shadow, eye line, tattoos), the colour panel, the
// tattoo list and a done button. A kind or tattoo paints its whole-face stamp in the current
// colour; a colour or transparency change while the panel shows replaces the last stamp (one
// silent undo on the stamp layer, then the stamp again), until the user undoes by hand.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/scroll_rect.h"
#include "engine/gui/selectable.h"
#include "engine/math/color.h"
#include "maskbuilder/stamps/stamps_data.h"

namespace MaskBuilder {
class newMaskBuilderController;
class StampController;
}  // namespace MaskBuilder
namespace Velmorant::UI {
class ColorPickerController;
}

namespace MasksBuilder {

class StampUIPrefab;

class StampPanelController : public engine::Component {
public:
    // A kind button was pressed.
    static inline engine::StaticEvent<StampType> onStampSelected{true};
    // Paint this stamp: texture, colour, kind.
    static inline engine::StaticEvent<engine::Texture*, engine::Color, StampType> OnStampSelected{true};

    engine::Ref<engine::RectTransform> panels;
    engine::Ref<engine::ScrollRect> scrollView;
    engine::Ref<engine::GameObject> stampsPanelHolder;
    float animationTime = 0.3f;
    engine::Ref<engine::Transform> stickersParent;
    engine::Ref<engine::GameObject> stampUIPrefab;
    StampsData tatoos2;
    // The fixed kinds' textures, set by the scene (they are not in the tattoo list's folder).
    engine::Ref<engine::Texture2D> stampsLip, stampsEyelid, stampsEyelash;
    engine::Ref<engine::Button> doneButton;
    engine::Ref<Velmorant::UI::ColorPickerController> colorPickerC;
    engine::Ref<MaskBuilder::newMaskBuilderController> newMBC;  // the save
    // The layer a re-colour undoes silently: the stamp painter's target.
    engine::Ref<MaskBuilder::StampController> stampController;

    bool isMinimized = true;
    engine::Color currentColor{1, 1, 1, 1};
    bool requiresUndo = false;
    engine::Ref<engine::Texture> currentTexture;
    StampType lastStampType = StampType::None;

    void ShowPanel();
    void DoneHandler();
    void HidePanel();
    void ShowStamps(StampsData& stamps);
    void ShowStampsPanel();
    void HideStampsPanel();
    void ClearStamps();
    void ClearAllTextures() { tatoos2.Clear(); }
    void OnModeButtonSelectedListener(StampType kind);
    void OnStampSelectedListener(engine::Texture* texture);
    void ColorChanged(std::vector<std::optional<engine::Color>> colors);
    void AlphaHanged(float alpha);
    void ManualUndoMade();
    // The kind is forgotten: a new document, or the stamp layer deleted or its edit cancelled.
    void ForgetLastStamp() { lastStampType = StampType::None; }
    const std::vector<engine::Ref<StampUIPrefab>>& tiles() const { return stampsUI_; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    std::string typeName() const override { return "StampPanelController"; }

private:
    engine::Routine MovePanel(float bottom, float top);
    void StopSlide();
    void Restamp();
    void Unsubscribe();

    std::vector<engine::Ref<StampUIPrefab>> stampsUI_;
    engine::RoutineHandle slide_;
    bool subscribed_ = false;
};

}  // namespace MasksBuilder
