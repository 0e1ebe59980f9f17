/*
 * Ties a panel's visibility to the host's open and close events and its three buttons to the quit
 * question. Confirming the question only calls the host; the panel itself disappears when the host
 * raises its close event and Closed runs.
 */
#include "maskbuilder/host/mask_builder_ui_controller.h"

#include "engine/core/game_object.h"

namespace MaskBuilder {

void MaskBuilderUIContoller::OnEnable() {
    // Create makes sure the event exists before the host raises it, and AddUnique keeps a repeated
    // enable from subscribing twice.
    MaskBuilderController::OnOpenMaskBuilder.Create().AddUnique(this, &MaskBuilderUIContoller::Opened);
    MaskBuilderController::OnCloseMaskBuilder.Create().AddUnique(this, &MaskBuilderUIContoller::Closed);
}

void MaskBuilderUIContoller::OnDisable() {
    // Uses get, so unsubscribing doesn't bring an event into being.
    if (auto* e = MaskBuilderController::OnOpenMaskBuilder.get()) e->Remove(this, &MaskBuilderUIContoller::Opened);
    if (auto* e = MaskBuilderController::OnCloseMaskBuilder.get()) e->Remove(this, &MaskBuilderUIContoller::Closed);
}

void MaskBuilderUIContoller::Start() {
    // The click handlers hold this reference instead of a bare pointer and check it, so a click
    // after the component is gone does nothing.
    engine::Ref<MaskBuilderUIContoller> self(this);
    if (closeBtn)
        closeBtn->onClick.Add(
            [self] {
                if (self && self->QuitPanel) self->QuitPanel->SetActive(true);
            },
            this);
    if (stayBtn)
        stayBtn->onClick.Add(
            [self] {
                if (self && self->QuitPanel) self->QuitPanel->SetActive(false);
            },
            this);
    if (quitBtn)
        quitBtn->onClick.Add(
            [self] {
                // The question is hidden before closing starts, so it isn't left open for the next
                // session; Opened hides it again as well.
                if (self && self->QuitPanel) self->QuitPanel->SetActive(false);
                if (auto* host = MaskBuilderController::Instance()) host->CloseWithoutSaving();
            },
            this);
}

void MaskBuilderUIContoller::Opened(engine::Texture*) {
    if (maskBuilderPanel) maskBuilderPanel->SetActive(true);
    if (QuitPanel) QuitPanel->SetActive(false);
}

void MaskBuilderUIContoller::Closed(const std::string&) {
    if (maskBuilderPanel) maskBuilderPanel->SetActive(false);
}

void MaskBuilderUIContoller::SetViewMode(ViewMode mode) {
    if (auto* host = MaskBuilderController::Instance()) host->SetCameraViewMode(mode);
}

}  // namespace MaskBuilder
