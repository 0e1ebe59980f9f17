#pragma once
// The onboarding: three short videos on the first start, each with a button to go on. Its close
// opens the camera in the default mode, unless a launch action was parked while the videos showed;
// that action then runs instead. Later starts close it in the enable step. Its steps hide while the
// editor's panel shows.

#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/gui/selectable.h"
#include "shell/onboarding/after_loading_panel.h"
#include "shell/onboarding/onboarding_video.h"

class ReplayCam;
class bottomSLiderController;

class OnbordingVideos : public engine::Component {
public:
    static constexpr const char* kSkipKey = "SkipVideoOnboarding";

    engine::Ref<engine::Button> stepOneNext, stepTwoNext, StepThreeNext;
    engine::Ref<engine::GameObject> StepOnePanel, StepTwoPanel, StepThreePanel;
    engine::Ref<OnboardingVideo> stepOneVideo, stepTwoVideo, StepThreeVideo;
    engine::Ref<AfterLoadingPanel> alPanel;
    engine::Ref<engine::GameObject> editorPanel;
    // The steps belong to the camera screen: they show only while it does.
    engine::Ref<engine::GameObject> cameraScreen;
    engine::Ref<bottomSLiderController> bSliderC;  // re-applies its category on close
    // The screen recorders of the AR mode and of the other modes; the one of the opened mode warms up.
    engine::Ref<ReplayCam> rCamAR, rCam;
    // The pending launch action, as an event or as a plain action; both may be pending.
    std::shared_ptr<engine::Event<>> _action;
    std::function<void()> _actionA;
    bool isShowingOnboarding = false;

    void OnEnable() override;
    // The steps hide while the editor shows or the camera screen does not (the mask builder's).
    void LateUpdate() override;

    // For the launch-intent reader: parks the action until the onboarding closes and returns true;
    // returns false and keeps nothing when the onboarding is not showing (the caller runs it then).
    bool SetAction(std::shared_ptr<engine::Event<>> afterOnboardAction);
    bool SetAction(std::function<void()> afterOnboardAction);

    void CloseOnbording();

private:
    void ShowStep(int step);
    void ShowStepTwo() { ShowStep(2); }
    void ShowStepThree() { ShowStep(3); }
};
