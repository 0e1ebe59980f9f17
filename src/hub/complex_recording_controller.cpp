/*
 * Connects the shared loading panel and error pop-up to static events, so that other screens can
 * use them without holding this component. Enabling makes sure the events exist and subscribes the
 * two handlers; disabling takes those two off and leaves the events alive for other listeners.
 * Selections only pass through here on their way to whoever subscribed.
 */
#include "hub/complex_recording_controller.h"

#include "ui/popups/error_message_controller.h"

void ComplexRecordingController::OnEnable() {
    ModelSelectedForSpawn.Create();
    MaskSelectedForSpawn.Create();
    EditEnviroment.Create();
    AvatarBodySelected.Create();
    AvatarHairSelected.Create();
    AvatarHeadSelected.Create();
    // Declared without the create flag, unlike its neighbours, so before this step it exists only
    // if something else created it.
    PlaceAvatar.Create();
    AvatarAnimationSelected.Create();
    ModelRemoved.Create();
    MaskRemoved.Create();
    MaskAdded.Create();
    FilterSelected.Create();
    ShowLoadingPanel.Create().Add(this, &ComplexRecordingController::ActivateLoadingPanel);
    ShowError.Create().Add(this, &ComplexRecordingController::ShowErrorNotification);
}

void ComplexRecordingController::OnDisable() {
    if (auto* e = ShowError.get()) e->Remove(this, &ComplexRecordingController::ShowErrorNotification);
    if (auto* e = ShowLoadingPanel.get()) e->Remove(this, &ComplexRecordingController::ActivateLoadingPanel);
}

void ComplexRecordingController::ActivateLoadingPanel(bool activate) {
    if (loadingPanel) loadingPanel->SetActive(activate);
}

void ComplexRecordingController::ShowErrorNotification(std::optional<std::string> message, bool autohide) {
    if (emc) emc->ShowMessage(std::move(message), autohide);
}

void ComplexRecordingController::RaiseSelectionFor(const RecordingContent& content) {
    switch (content.contentType) {
        case RecordingContentType::Mask: MaskSelectedForSpawn.RaiseIfExists(content); break;
        // This event takes a pointer, since nullptr is its signal to remove filters. It points at
        // the caller's object, so a listener that needs the content later must copy it.
        case RecordingContentType::Filter: FilterSelected.RaiseIfExists(&content); break;
        case RecordingContentType::Object: ModelSelectedForSpawn.RaiseIfExists(content); break;
        case RecordingContentType::AvatarBody: AvatarBodySelected.RaiseIfExists(content); break;
        case RecordingContentType::AvatarHead: AvatarHeadSelected.RaiseIfExists(content); break;
        case RecordingContentType::AvatarAnimation: AvatarAnimationSelected.RaiseIfExists(content); break;
        case RecordingContentType::AvatarHair:
        case RecordingContentType::None: break;
    }
}
