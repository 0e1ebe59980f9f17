#pragma once
// The first-run onboarding of the 3D-sticker scene: stages shown one after the other, one of which
// obtains the gallery read permission. It shows on every visit until it has been finished once
// with the permission granted; the finished count is stored under PPKey.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/gui/selectable.h"

namespace Sticker3D {

class UploadingOnboardingStage : public engine::Component {
public:
    // The delayed action: what a stage that ends the onboarding runs; plain stages ignore it.
    virtual void ShowPanel(std::function<void()> delayedAction);
    virtual void HidePanel();
    void Initialize() {}
    bool CanChangeState() const { return true; }

    std::unique_ptr<Component> Clone() const override { return CloneAs<UploadingOnboardingStage>(); }
    std::string typeName() const override { return "UploadingOnboardingStage"; }
};

class OnboardingStageSettings : public UploadingOnboardingStage {
public:
    engine::Ref<engine::Button> OpenSettingB;

    void ShowPanel(std::function<void()> delayedAction) override;
    // Runs the delayed action once and clears it.
    void HidePanel() override;
    void ShowPanelAction();
    void OpenSettings();
    void OnApplicationFocus(bool focused) override;

    std::unique_ptr<Component> Clone() const override { return CloneAs<OnboardingStageSettings>(); }
    std::string typeName() const override { return "OnboardingStageSettings"; }

private:
    std::function<void()> _action;
};

class UploadOnboarding : public engine::Component {
public:
    std::vector<engine::Ref<UploadingOnboardingStage>> stagePanels;
    engine::Ref<engine::GameObject> onboardingPanel;
    engine::Ref<engine::Button> nextButton;
    int currentStage = 0;
    int skip = 0;
    std::string PPKey = "PP_UploadOnboradingSkip";

    // True when the onboarding shows; the end action runs when it is finished.
    bool Initialize(std::function<void()> endAction);
    void NextStage();
    // Ends the onboarding once: stores the count and runs the end action.
    void HideOnboarding();

    void OnEnable() override;
    void OnDisable() override;
    std::unique_ptr<Component> Clone() const override { return CloneAs<UploadOnboarding>(); }
    std::string typeName() const override { return "UploadOnboarding"; }

private:
    std::function<void()> _action;
    bool ended_ = false;
};

}  // namespace Sticker3D
