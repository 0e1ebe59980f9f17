/*
 * Walks the user through the onboarding stages and decides whether they need showing at all.
 * UploadOnboarding owns the sequence: Initialize shows the first stage, NextStage advances, and
 * HideOnboarding stores the count and runs the end action. A stage shown by NextStage receives a
 * delayed action that ends the onboarding; OnboardingStageSettings keeps it until its panel is
 * hidden, normally once gallery access is granted.
 */
#include "sticker3d/upload_onboarding.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/prefs.h"
#include "platform/gallery/gallery_permission.h"
#include "hub/application_settings_tool.h"
#include "hub/saved_state.h"

namespace Sticker3D {
namespace {

using platform::permissions::PermissionState;

PermissionState GalleryRead() { return platform::GalleryPermission::Check(platform::GalleryAccess::Read); }

}  // namespace

void UploadingOnboardingStage::ShowPanel(std::function<void()>) { gameObject().SetActive(true); }

void UploadingOnboardingStage::HidePanel() {
    if (gameObject().activeSelf()) gameObject().SetActive(false);
}

void OnboardingStageSettings::ShowPanel(std::function<void()> delayedAction) {
    // Stored before the switch because the granted case calls HidePanel at once, and that consumes
    // it.
    _action = std::move(delayedAction);
    engine::Log::Info("CustomAction");
    switch (GalleryRead()) {
        case PermissionState::Granted: return HidePanel();
        case PermissionState::Denied: return ShowPanelAction();
        case PermissionState::ShouldAsk: {
            // The answer may arrive after the stage has been destroyed, so the callback holds a
            // Ref and tests it.
            engine::Ref<OnboardingStageSettings> self(this);
            platform::GalleryPermission::Request(platform::GalleryAccess::Read, [self](PermissionState answer) {
                if (!self) return;
                if (answer == PermissionState::Granted)
                    self->HidePanel();
                else
                    self->ShowPanelAction();
            });
            return;
        }
    }
}

void OnboardingStageSettings::ShowPanelAction() {
    gameObject().SetActive(true);
    if (OpenSettingB) {
        OpenSettingB->gameObject().SetActive(true);
        // This method runs again on each return without permission; clearing keeps the handlers
        // from piling up.
        OpenSettingB->onClick.Clear();
        OpenSettingB->onClick.Add(this, &OnboardingStageSettings::OpenSettings);
    }
}

void OnboardingStageSettings::HidePanel() {
    gameObject().SetActive(false);
    if (OpenSettingB) {
        OpenSettingB->gameObject().SetActive(false);
        OpenSettingB->onClick.Clear();
    }
    if (auto action = std::move(_action)) {
        // A moved-from std::function has an unspecified value, so it is emptied explicitly, and
        // before the call, so that a nested HidePanel cannot run the action twice.
        _action = nullptr;
        action();
    }
}

void OnboardingStageSettings::OpenSettings() {
    // Saved before the app is left for the system settings; OnApplicationFocus clears it if the
    // app comes back with this stage visible.
    SavedState::SaveState("ModelUpload");
    ApplicationSettingsTool::OpenAppSettings();
}

void OnboardingStageSettings::OnApplicationFocus(bool focused) {
    if (!focused || !gameObject().activeInHierarchy()) return;
    SavedState::ClearState();
    if (GalleryRead() == PermissionState::Granted)
        HidePanel();
    else
        ShowPanelAction();
}

bool UploadOnboarding::Initialize(std::function<void()> endAction) {
    if (engine::Prefs::HasKey(PPKey)) {
        const PermissionState permission = GalleryRead();
        skip = engine::Prefs::GetInt(PPKey);
        // Both conditions are needed: with a stored count of 1 but the permission since withdrawn,
        // the onboarding shows again. On this early return endAction is neither kept nor run.
        if (permission == PermissionState::Granted && skip > 0) {
            if (onboardingPanel) onboardingPanel->SetActive(false);
            return false;
        }
    }
    if (onboardingPanel) onboardingPanel->SetActive(true);
    for (auto& stage : stagePanels)
        if (stage) stage->Initialize();
    // Switched off directly rather than through HidePanel, which in a settings stage could also
    // run a pending action.
    for (size_t i = 1; i < stagePanels.size(); ++i)
        if (stagePanels[i]) stagePanels[i]->gameObject().SetActive(false);
    if (!stagePanels.empty() && stagePanels[0]) stagePanels[0]->ShowPanel(nullptr);
    _action = std::move(endAction);
    ended_ = false;
    return true;
}

void UploadOnboarding::NextStage() {
    // With two stages, the first press makes this 1 and shows the second stage; the next makes it
    // 2, which hides both and ends the onboarding.
    ++currentStage;
    engine::Log::Info("Onboarding stage " + std::to_string(currentStage));
    engine::Ref<UploadOnboarding> self(this);
    for (size_t i = 0; i < stagePanels.size(); ++i) {
        if (!stagePanels[i]) continue;
        if (static_cast<int>(i) == currentStage)
            stagePanels[i]->ShowPanel([self] {
                if (self) self->HideOnboarding();
            });
        else
            stagePanels[i]->HidePanel();
    }
    if (currentStage >= static_cast<int>(stagePanels.size())) HideOnboarding();
}

void UploadOnboarding::HideOnboarding() {
    // Hiding a settings stage can end the onboarding from inside NextStage's loop, and the check
    // after the loop may call here again. The flag keeps the count and the end action to one run.
    if (ended_) return;
    ended_ = true;
    if (onboardingPanel) onboardingPanel->SetActive(false);
    engine::Prefs::SetInt(PPKey, skip + 1);
    if (_action) _action();
}

void UploadOnboarding::OnEnable() {
    if (nextButton) nextButton->onClick.AddUnique(this, &UploadOnboarding::NextStage);
}

void UploadOnboarding::OnDisable() {
    if (nextButton) nextButton->onClick.Remove(this, &UploadOnboarding::NextStage);
}

}  // namespace Sticker3D
