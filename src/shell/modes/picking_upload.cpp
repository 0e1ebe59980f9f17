// The start panel's 3D-sticker upload entry: signed in with an active account, the upload scene
// opens; otherwise the user signs in or is asked to activate the account first.

#include "account/account_controll.h"
#include "account/sign_in_panle_controll.h"
#include "account/sign_in_switch.h"
#include "backend/records/account_records.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "shell/modes/picking_controller.h"

// Both routes end in FetchProfileAndOpenScene, so a user who has just signed in passes the same
// activation check as one who was signed in already. An unset account controller counts as not
// signed in.
void PickingController::Upload3DStickerClickHandler() {
    if (aControll && aControll->IsLoggedIn()) return FetchProfileAndOpenScene();
    engine::Ref<PickingController> self(this);
    if (signInSwitch)
        signInSwitch->TryLogin(
            [self] {
                // The callback may run after the panel is gone, so the reference is tested at that
                // moment rather than when it is captured.
                if (self) self->LoggedIn();
            },
            nullptr, kSignInMessage, false);
}

void PickingController::LoggedIn() { FetchProfileAndOpenScene(); }

void PickingController::FetchProfileAndOpenScene() {
    if (!aControll) return;
    engine::Ref<PickingController> self(this);
    const bool asked = aControll->GetProfile(
        [](const std::string& error, const std::string&) { engine::Log::Warning("Profile request failed: " + error); },
        [self](const Backend::UserProfile& profile) {
            if (self) self->CheckProfileAndOpenScene(profile);
        },
        false);
    // A false return means that no request was started, which is reported here; a request that
    // fails later reports through the error callback above.
    if (!asked) engine::Log::Warning("Profile request failed: " + std::string(Backend::AccountControll::kNoToken));
}

// The upload scene loads only for an activated profile; otherwise the user stays here with the
// activation panel, if one is bound.
void PickingController::CheckProfileAndOpenScene(const Backend::UserProfile& profile) {
    if (!profile.IsActivated()) {
        if (activateProfilePanel) activateProfilePanel->SetActive(true);
        return;
    }
    engine::SceneManager::LoadScene(upload3DStickerSceneName);
}

void PickingController::ShowSignInPanel() {
    if (signInPanel) signInPanel->ShowSignInPanel(nullptr, nullptr, kSignInMessage, "");
}

void PickingController::AuthTokenReceivedHandler(const std::string& token) {
    if (token.empty()) return ShowSignInPanel();
    // The token is stored before the scene load is requested, so the account controller has it
    // first.
    if (aControll) aControll->SetCurrentToken(token);
    engine::SceneManager::LoadScene(upload3DStickerSceneName);
}

void PickingController::AuthTokenErrorHandler(const std::string& error) {
    ShowSignInPanel();
    engine::Log::Error("Auth Token Get Error - " + error);
}
