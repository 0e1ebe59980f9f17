/*
 * Switches the header between its default panel and an upload progress panel, following one
 * running upload at a time. Enabling the header searches for a running handler and subscribes to
 * its three events. Progress moves the slider, while success or failure ends the subscription and
 * starts the search again, so the header goes on to another running upload or back to the default
 * panel. currUploader holds the handler whose events are subscribed, and Unsubscribe relies on it
 * to remove the listeners from the right one.
 */
#include "library/picking_panel_header_controller.h"

#include <cstdio>

#include "account/account_controll.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gui/slider.h"
#include "library/item_kinds.h"
#include "backend/analytics/facebook_initializer.h"

void PickingPanelHeaderController::OnEnable() {
    UpdateUploader();
    if (aControll) aControll->GetProfile(nullptr, nullptr, false);
}

// Uploads are not followed while the header is disabled. OnEnable searches afresh, so an upload
// that ended in the meantime leaves the default panel showing.
void PickingPanelHeaderController::OnDisable() { Unsubscribe(); }

void PickingPanelHeaderController::UpdateUploader() {
    for (auto* handler : engine::GameObject::FindObjectsOfType<Backend::ObjectUploadingHandler>(true)) {
        // The first running handler found is taken. With two uploads running, the other gets its
        // turn when the first ends, if it is still running then.
        if (handler->IsRunning()) return SetUploader(handler);
    }
    SetDefault();
}

void PickingPanelHeaderController::SetUploader(Backend::ObjectUploadingHandler* handler) {
    // Already following this handler: returning here leaves its listeners and the panels as they
    // are.
    if (currUploader.get() == handler) return;
    Unsubscribe();
    currUploader = handler;
    if (defaultPanel) defaultPanel->SetActive(false);
    if (uploadingPanel) uploadingPanel->SetActive(true);
    // The upload may be well under way when the header finds it, so the slider starts from the
    // current progress and does not wait for the next event.
    if (progressSlider) progressSlider->SetValueWithoutNotify(handler->Progress().GeneralProgress());
    handler->OnProgress.Add(this, &PickingPanelHeaderController::CurrOnProgressHandler);
    handler->OnUploaded.Add(this, &PickingPanelHeaderController::CurrOnUploadedHandler);
    handler->OnError.Add(this, &PickingPanelHeaderController::CurrOnErrorHandler);
}

void PickingPanelHeaderController::SetDefault() {
    Unsubscribe();
    if (defaultPanel) defaultPanel->SetActive(true);
    if (uploadingPanel) uploadingPanel->SetActive(false);
}

void PickingPanelHeaderController::Unsubscribe() {
    if (!currUploader) return;
    currUploader->OnProgress.Remove(this, &PickingPanelHeaderController::CurrOnProgressHandler);
    currUploader->OnUploaded.Remove(this, &PickingPanelHeaderController::CurrOnUploadedHandler);
    currUploader->OnError.Remove(this, &PickingPanelHeaderController::CurrOnErrorHandler);
    // Cleared so that a repeated call does nothing, as when SetDefault unsubscribes again after an
    // upload has ended.
    currUploader = nullptr;
}

void PickingPanelHeaderController::CurrOnProgressHandler(
    const Backend::ObjectUploadingHandler::UploadingProgress& progress) {
    const float general = progress.GeneralProgress();
    if (progressSlider) progressSlider->SetValueWithoutNotify(general);
    char line[160];
    // snprintf cuts the text to fit the buffer, so an overlong line is logged shortened.
    std::snprintf(line, sizeof line, "Uploading Progress\nState - %d\nProgress - %g\nGeneral Progress - %g",
                  static_cast<int>(progress.state), progress.progress, general);
    engine::Log::Info(line);
}

void PickingPanelHeaderController::CurrOnUploadedHandler(const Backend::ObjectUploadingHandler::Response& response,
                                                         Backend::ObjectUploadingHandler::AccessType access) {
    // Only "mask", in whatever case, is reported as a mask; other types count as 3D models.
    const std::string type = Library::LowerKind(response.Type);
    FacebookInitializer::FB_MediaUploaded.RaiseIfExists(type == "mask" ? FacebookInitializer::UploadMediaType::Mask
                                                                       : FacebookInitializer::UploadMediaType::Model3d,
                                                        access, response.Id, static_cast<float>(response.Price));
    engine::Log::Info("Uploading of " + response.Id + " Finished!!");
    Unsubscribe();
    UpdateUploader();
}

// A failure only reaches the log here; the header then moves on just as it does after a success.
void PickingPanelHeaderController::CurrOnErrorHandler(const std::string& message) {
    engine::Log::Warning("Sticker Uploading Error - " + message);
    Unsubscribe();
    UpdateUploader();
}
