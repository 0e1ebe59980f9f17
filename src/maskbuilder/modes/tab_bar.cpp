/*
 * Carries a mode choice from a tab button to the panels. A press reaches TabBar::SetMode, which
 * marks the button and raises an event; BuilderModeController records the mode and raises its own;
 * PanelsActivatorController then saves the layer being edited and switches panels. The two
 * controllers subscribe only while enabled, so a disabled one breaks the chain. The activator
 * keeps its own current mode, in which Saving means there is no layer to save.
 */
#include "maskbuilder/modes/tab_bar.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "maskbuilder/flow/new_mask_builder_controller.h"
#include "maskbuilder/drawing/drawing_controller.h"
#include "maskbuilder/stamps/stamp_panel_controller.h"
#include "maskbuilder/stickers/stickers_panel_controller.h"

namespace MasksBuilder {

void ModeButton::SetActive(bool on) {
    active = on;
    if (title) title->color = on ? activeColor : inactiveColor;
}

void ModeButton::Start() {
    engine::Ref<ModeButton> self(this);
    if (button)
        button->onClick.Add(
            [self] {
                // The callback is read at the moment of the press, so it may be set before or
                // after Start.
                if (self && self->onClick) self->onClick(self->mode);
            },
            this);
}

void TabBar::Start() {
    engine::Ref<TabBar> self(this);
    for (auto& b : modeButtons)
        if (b)
            b->InitButton([self](BuilderMode mode) {
                if (self) self->SetMode(mode);
            });
}

void TabBar::SetMode(BuilderMode mode) {
    for (auto& b : modeButtons)
        if (b) b->SetActive(b->mode == mode);
    // Raised even when the same tab is pressed again; PanelsActivatorController::OpenPanel ignores
    // the repeat.
    onTabBarButtonPressed.Raise(mode);
}

// Removes the highlight without raising the event, so the mode and the open panel stay as they
// are.
void TabBar::UnsetAll() {
    for (auto& b : modeButtons)
        if (b) b->SetActive(false);
}

void BuilderModeController::SetMode(BuilderMode mode) {
    // Set before the event, so a listener that reads currentMode sees the new mode.
    currentMode = mode;
    OnModeSelected.Raise(mode);
}

void BuilderModeController::OnEnable() {
    if (tabBar) tabBar->onTabBarButtonPressed.AddUnique(this, &BuilderModeController::SetMode);
}

void BuilderModeController::OnDisable() {
    if (tabBar) tabBar->onTabBarButtonPressed.Remove(this, &BuilderModeController::SetMode);
}

// Moves only the vertical anchors, in a straight line from where they are at the start. With a
// lower anchor of 0, a target of 0.08 and 0.3 seconds, it stands at 0.04 after 0.15 seconds. The
// reference is taken by value because the routine outlives the call.
engine::Routine SlideAnchors(engine::Ref<engine::RectTransform> rect, float bottom, float top, float seconds) {
    if (!rect) co_return;
    const engine::Vector2 min0 = rect->anchorMin(), max0 = rect->anchorMax();
    // A zero or negative time becomes a millisecond, which keeps the division below valid.
    const float duration = std::max(seconds, 1e-3f);
    // The reference is tested again after each frame, so the slide ends if the panel is destroyed
    // midway.
    for (float t = 0; rect;) {
        t += static_cast<float>(engine::Time::deltaTime());
        // Capped at 1, so a long last frame doesn't carry the panel past its target.
        const float k = std::min(t / duration, 1.0f);
        rect->SetAnchorMin({min0.x, min0.y + (bottom - min0.y) * k});
        rect->SetAnchorMax({max0.x, max0.y + (top - max0.y) * k});
        if (k >= 1) co_return;
        co_await engine::NextFrame{};
    }
}

void UploadTexturePanel::ShowPanel() {
    gameObject().SetActive(true);
    if (panels) panels->gameObject().SetActive(true);
    // Two running slides would both write the same anchors each frame; the new one continues from
    // wherever the old one stopped.
    if (slide_) StopRoutine(slide_);
    slide_ = StartRoutine(SlideAnchors(panels, 0.08f, 0.39f, animationTime));
}

void PanelsActivatorController::OnEnable() {
    if (builderModeController) builderModeController->OnModeSelected.AddUnique(this, &PanelsActivatorController::OpenPanel);
}

void PanelsActivatorController::OnDisable() {
    if (builderModeController) builderModeController->OnModeSelected.Remove(this, &PanelsActivatorController::OpenPanel);
}

void PanelsActivatorController::OpenPanel(BuilderMode mode) {
    if (mode == currentMode) return;
    // A sticker being placed is painted before its layer is saved, so the save holds it.
    if (currentMode == BuilderMode::Stickers && stickersPanel)
        if (MaskBuilder::DrawingController* drawing = stickersPanel->GetDrawingController()) {
            // Painting must come before cancelling, which ends the placement.
            drawing->PlaceDecal();
            drawing->CancelDecalPlacing();
        }
    // Runs while currentMode is still the old mode and before any panel changes. Going from
    // Drawing to Stamp saves the drawing first, then hides its panel, shows the stamps and sets
    // the edit state to Stamp.
    if (currentMode != BuilderMode::Saving && newMaskBuilderC) newMaskBuilderC->SaveEditedLayer();
    OpenPanelAction(mode);
}

// Switches without the repeat check and without saving, so a caller that comes here directly must
// have dealt with the edited layer.
void PanelsActivatorController::OpenPanelAction(BuilderMode mode) {
    currentMode = mode;
    // UploadTexture is left out: it opens a panel but doesn't change the texture edit state.
    const bool texture = mode == BuilderMode::Drawing || mode == BuilderMode::Stamp || mode == BuilderMode::Stickers;
    // The other texture modes close the sticker panel; the rest leave it as it was.
    const bool closesStickers = mode == BuilderMode::Drawing || mode == BuilderMode::Stamp || mode == BuilderMode::UploadTexture;
    if (stickersPanel && closesStickers) stickersPanel->HidePanelInstant();
    if (drawPanel) drawPanel->SetActive(mode == BuilderMode::Drawing);
    if (uploadTexturePanel && mode != BuilderMode::UploadTexture) uploadTexturePanel->gameObject().SetActive(false);
    if (stampsPanel && mode != BuilderMode::Stamp) stampsPanel->gameObject().SetActive(false);
    if (mode == BuilderMode::UploadTexture && uploadTexturePanel) uploadTexturePanel->ShowPanel();
    if (mode == BuilderMode::Stamp && stampsPanel) stampsPanel->ShowPanel();
    if (mode == BuilderMode::Stickers && stickersPanel) stickersPanel->ShowPanel();
    // Comes last, when the panels already match the new mode.
    if (texture && newMaskBuilderC) newMaskBuilderC->SetTextureEditState(mode);
}

void PanelsActivatorController::HideAllDrawingPanels() {
    if (stickersPanel) stickersPanel->HidePanelInstant();
    if (uploadTexturePanel) uploadTexturePanel->gameObject().SetActive(false);
    if (stampsPanel) stampsPanel->gameObject().SetActive(false);
    if (drawPanel) drawPanel->SetActive(false);
    // Nothing is saved here. Resetting the mode lets the same tab open its panel again, which
    // OpenPanel would otherwise ignore as a repeat, and keeps that next opening from saving a
    // layer.
    currentMode = BuilderMode::Saving;
}

}  // namespace MasksBuilder
