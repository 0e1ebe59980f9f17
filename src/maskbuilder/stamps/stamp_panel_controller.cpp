/*
 * Turns kind presses, tattoo choices and colour changes into stamp requests raised on
 * OnStampSelected. ShowPanel subscribes to the colour panel and to manual undos and resets the
 * stamp state; OnDisable undoes the subscriptions. The current texture, the current colour and
 * requiresUndo are the shared state: the selection handlers set them, and Restamp uses them to
 * replace the last stamp. The tattoo tiles are built when the list is shown and destroyed when it
 * closes.
 */
#include "maskbuilder/stamps/stamp_panel_controller.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "maskbuilder/modes/tab_bar.h"
#include "maskbuilder/flow/new_mask_builder_controller.h"
#include "maskbuilder/stamps/stamp_controller.h"
#include "maskbuilder/stamps/stamp_tile.h"
#include "maskbuilder/undo/undo_redo_controller.h"
#include "ui/colours/color_picker_controller.h"

namespace MasksBuilder {
using MaskBuilder::UndoRedoController;

void StampPanelController::Start() { ShowStamps(tatoos2); }

void StampPanelController::OnEnable() {
    onStampSelected.Create().AddUnique(this, &StampPanelController::OnModeButtonSelectedListener);
}

void StampPanelController::OnDisable() {
    if (auto* e = onStampSelected.get()) e->Remove(this, &StampPanelController::OnModeButtonSelectedListener);
    if (doneButton) doneButton->onClick.Clear();
    Unsubscribe();
    HideStampsPanel();
}

void StampPanelController::Unsubscribe() {
    // The flag matches each removal to an earlier ShowPanel, so disabling a panel that was never
    // shown does nothing here.
    if (!subscribed_) return;
    subscribed_ = false;
    if (colorPickerC) {
        colorPickerC->OnColorPicked.Remove(this, &StampPanelController::ColorChanged);
        colorPickerC->OnAlphaChanged.Remove(this, &StampPanelController::AlphaHanged);
    }
    if (auto* e = UndoRedoController::undoActionMade.get()) e->Remove(this, &StampPanelController::ManualUndoMade);
}

void StampPanelController::ShowPanel() {
    gameObject().SetActive(true);
    if (panels) panels->gameObject().SetActive(true);
    // A slide still running must end first, or two routines would move the same anchors.
    StopSlide();
    slide_ = StartRoutine(MovePanel(0.08f, 0.685f));
    isMinimized = false;
    if (doneButton) {
        // Clearing before adding leaves DoneHandler as the button's one listener, however often
        // the panel is shown.
        doneButton->onClick.Clear();
        doneButton->onClick.Add(this, &StampPanelController::DoneHandler);
        doneButton->gameObject().SetActive(true);
    }
    if (!subscribed_) {
        subscribed_ = true;
        if (colorPickerC) {
            colorPickerC->OnColorPicked.AddUnique(this, &StampPanelController::ColorChanged);
            colorPickerC->OnAlphaChanged.AddUnique(this, &StampPanelController::AlphaHanged);
        }
        UndoRedoController::undoActionMade.Create().AddUnique(this, &StampPanelController::ManualUndoMade);
    }
    // A new opening starts without a stamp to replace.
    requiresUndo = false;
    currentTexture = {};
    lastStampType = StampType::None;
    if (auto* picker = colorPickerC.get()) {
        picker->ShowColorPanel(true, false);
        // The texture sample is hidden here: when it is the selection, stamps start white, not invisible.
        currentColor = picker->currentSample == 0 && !picker->samples.empty() && picker->samples[0] &&
                               picker->samples[0]->type() == 1
                           ? engine::Color(1, 1, 1, picker->alphaSlider ? picker->alphaSlider->value() : 1)
                           : picker->GetCurrentColor();
    }
}

void StampPanelController::DoneHandler() {
    StopSlide();
    isMinimized = true;
    if (newMBC) newMBC->Save();
    if (doneButton) {
        doneButton->onClick.Clear();
        doneButton->gameObject().SetActive(false);
    }
    HideStampsPanel();
}

// Stops the slide and marks the panel minimized, but leaves its object active and its
// subscriptions in place.
void StampPanelController::HidePanel() {
    StopSlide();
    isMinimized = true;
}

void StampPanelController::StopSlide() {
    if (slide_) StopRoutine(slide_);
    // The emptied handle makes a second call harmless.
    slide_ = {};
}

engine::Routine StampPanelController::MovePanel(float bottom, float top) {
    return SlideAnchors(panels, bottom, top, animationTime);
}

void StampPanelController::OnModeButtonSelectedListener(StampType kind) {
    // A fixed kind pressed twice in a row would lay the same stamp again, so the repeat is
    // dropped: Lip, Lip paints once, while Lip, Eyelid, Lip paints three times. Tattoos pass,
    // because their press opens the list.
    if (kind == lastStampType && kind != StampType::Tatoo) return;
    lastStampType = kind;
    requiresUndo = true;
    engine::Texture* texture = nullptr;
    switch (kind) {
        case StampType::Lip: texture = stampsLip.get(); break;
        case StampType::Eyelid: texture = stampsEyelid.get(); break;
        case StampType::Eyelash: texture = stampsEyelash.get(); break;
        // Nothing is painted yet; the stamp follows from OnStampSelectedListener once a tile is
        // chosen.
        case StampType::Tatoo: ShowStampsPanel(); return;
        case StampType::None: return;
    }
    OnStampSelected.RaiseIfExists(texture, currentColor, kind);
    currentTexture = texture;
}

void StampPanelController::ShowStampsPanel() {
    if (stampsPanelHolder) stampsPanelHolder->SetActive(true);
    ShowStamps(tatoos2);
}

void StampPanelController::ShowStamps(StampsData& stamps) {
    // Tiles destroyed elsewhere leave empty references, which would count as usable tiles in the
    // loop below.
    std::erase_if(stampsUI_, [](const engine::Ref<StampUIPrefab>& tile) { return !tile; });
    // Existing tiles are reused and only the shortfall is made: with 3 tiles and 5 stamps, Stamp-3
    // and Stamp-4 are added. Without a prefab the loop does not run.
    while (stampsUI_.size() < stamps.stamps.size() && stampUIPrefab) {
        auto& copy = engine::GameObject::Instantiate(*stampUIPrefab, stickersParent.get());
        copy.SetName("Stamp-" + std::to_string(stampsUI_.size()));
        stampsUI_.emplace_back(copy.GetComponent<StampUIPrefab>());
    }
    engine::Ref<StampPanelController> self(this);
    for (size_t i = 0; i < stampsUI_.size(); ++i) {
        StampUIPrefab* tile = stampsUI_[i].get();
        if (!tile) continue;
        if (i < stamps.stamps.size()) {
            // The tile is given a pointer into the stamps vector, so call ClearStamps before
            // replacing or resizing that list.
            stampObject* stamp = &stamps.stamps[i];
            tile->ShowStamp(stamp->preview(),
                            [self](engine::Texture* texture) {
                                if (self) self->OnStampSelectedListener(texture);
                            },
                            stamp);
        } else {
            // Tiles beyond the end of the list are hidden, not destroyed: with 5 tiles and 3
            // stamps, the last two are switched off.
            tile->gameObject().SetActive(false);
        }
    }
    if (scrollView) scrollView->SetNormalizedPosition({0, 1});
}

void StampPanelController::OnStampSelectedListener(engine::Texture* texture) {
    currentTexture = texture;
    requiresUndo = true;
    OnStampSelected.RaiseIfExists(texture, currentColor, StampType::Tatoo);
    HideStampsPanel();
}

void StampPanelController::HideStampsPanel() {
    if (stampsPanelHolder) stampsPanelHolder->SetActive(false);
    ClearStamps();
}

void StampPanelController::ClearStamps() {
    for (auto& tile : stampsUI_)
        if (StampUIPrefab* t = tile.get()) {
            // The tile lets go of its action and sprite before its object is destroyed.
            t->ClearStamp();
            engine::Object::Destroy(&t->gameObject());
        }
    // An empty list makes the next ShowStamps build its tiles from the prefab again.
    stampsUI_.clear();
}

// The undo must come before the new paint, or it would take away the stamp just laid. With no
// texture chosen nothing is painted.
void StampPanelController::Restamp() {
    if (requiresUndo)
        UndoRedoController::silentUndo.RaiseIfExists(stampController ? stampController->GetTargetTexture() : nullptr);
    if (currentTexture) OnStampSelected.RaiseIfExists(currentTexture.get(), currentColor, StampType::Tatoo);
}

void StampPanelController::ColorChanged(std::vector<std::optional<engine::Color>> colors) {
    // An empty list or an unset first entry keeps the current colour, yet the stamp is still laid
    // again. A set entry replaces alpha as well.
    if (!colors.empty() && colors.front()) currentColor = *colors.front();
    Restamp();
}

void StampPanelController::AlphaHanged(float alpha) {
    // Only alpha changes, held to 0..1, so 1.2 becomes 1.
    currentColor.a = std::clamp(alpha, 0.0f, 1.0f);
    Restamp();
}

// The user has already taken a step back, so a following colour change must not silently undo
// another one.
void StampPanelController::ManualUndoMade() { requiresUndo = false; }

}  // namespace MasksBuilder
