/*
 * Leads a new user through three panels with videos, then hands over to the camera or to a parked
 * launch action. OnEnable starts at step one or, when the skip key is stored, closes at once; the
 * buttons move on through ShowStep and the last one calls CloseOnbording. The showing flag is true
 * from the first step until the close and decides whether SetAction keeps an action or refuses it.
 * Every exit goes through CloseOnbording, which stores the key and settles what opens next.
 */
#include "shell/onboarding/onbording_videos.h"

#include "library/carousel/bottom_slider_controller.h"
#include "capture/video/replay_cam.h"

#include "engine/core/log.h"
#include "engine/data/prefs.h"
#include "engine/gui/canvas.h"
#include "shell/modes/mode_controller.h"

using engine::Log;

void OnbordingVideos::OnEnable() {
    // Only the presence of the key counts; its value is not read.
    if (engine::Prefs::HasKey(kSkipKey)) {
        CloseOnbording();
        return;
    }
    isShowingOnboarding = true;
    ShowStep(1);
    if (stepTwoVideo) stepTwoVideo->Prepare();
    if (StepThreeVideo) StepThreeVideo->Prepare();
    if (stepOneNext) {
        // Enabling can happen more than once, so the handler is removed before it is added;
        // otherwise one click would call it twice.
        stepOneNext->onClick.Remove(this, &OnbordingVideos::ShowStepTwo);
        stepOneNext->onClick.Add(this, &OnbordingVideos::ShowStepTwo);
    }
    if (stepTwoNext) {
        stepTwoNext->onClick.Remove(this, &OnbordingVideos::ShowStepThree);
        stepTwoNext->onClick.Add(this, &OnbordingVideos::ShowStepThree);
    }
    if (StepThreeNext) {
        StepThreeNext->onClick.Remove(this, &OnbordingVideos::CloseOnbording);
        StepThreeNext->onClick.Add(this, &OnbordingVideos::CloseOnbording);
    }
}

void OnbordingVideos::LateUpdate() {
    // An unset editor panel counts as hidden and an unset camera screen as showing. Only the
    // canvas is switched, so the current step is kept for when it returns.
    const bool shown = (!editorPanel || !editorPanel->activeInHierarchy()) && (!cameraScreen || cameraScreen->activeInHierarchy());
    if (engine::Canvas* canvas = engine::FindCanvasAbove(gameObject()); canvas && canvas->enabled() != shown)
        canvas->SetEnabled(shown);
}

// Steps count from 1 and must be 1 to 3, since the video index is not checked: step 2 activates
// only the second panel and plays videos[1].
void OnbordingVideos::ShowStep(int step) {
    const engine::Ref<engine::GameObject>* panels[] = {&StepOnePanel, &StepTwoPanel, &StepThreePanel};
    for (int i = 0; i < 3; ++i)
        if (*panels[i]) (*panels[i])->SetActive(i + 1 == step);
    const engine::Ref<OnboardingVideo>* videos[] = {&stepOneVideo, &stepTwoVideo, &StepThreeVideo};
    if (*videos[step - 1]) (*videos[step - 1])->Play();
}

bool OnbordingVideos::SetAction(std::shared_ptr<engine::Event<>> afterOnboardAction) {
    if (!isShowingOnboarding) return false;
    Log::Info("action is delayed");
    _action = std::move(afterOnboardAction);
    return true;
}

// Each overload has its own slot: a second action of the same kind replaces the first, while one
// of each kind can wait together.
bool OnbordingVideos::SetAction(std::function<void()> afterOnboardAction) {
    if (!isShowingOnboarding) return false;
    Log::Info("action is delayed");
    _actionA = std::move(afterOnboardAction);
    return true;
}

void OnbordingVideos::CloseOnbording() {
    // Cleared before the actions run, so a SetAction call made from inside one is refused instead
    // of parking something after the close.
    isShowingOnboarding = false;
    for (auto* panel : {&StepOnePanel, &StepTwoPanel, &StepThreePanel})
        if (*panel) (*panel)->SetActive(false);
    for (auto* video : {&stepOneVideo, &stepTwoVideo, &StepThreeVideo})
        if (*video) (*video)->Stop();
    engine::Prefs::SetInt(kSkipKey, 1);

    if (_action || _actionA) {
        Log::Info("action is pending");
        // Each action is moved out and its slot emptied before it runs, so a nested close cannot
        // run it again. With both pending, the event goes first.
        if (auto action = std::move(_action)) {
            _action = nullptr;
            action->Raise();
        }
        if (auto action = std::move(_actionA)) {
            _actionA = nullptr;
            action();
        }
    } else {
        Log::Info("No pending action");
        if (alPanel) alPanel->ForceShowPanel(0);
        ModeController::ExternalOpenRecordingPanel.RaiseIfExists(false, true, false, true);
        // Read after the event is raised, so that a mode change made by its handlers counts.
        bool ar = ModeController::Instance && ModeController::Instance->arMode;
        if (auto& recorder = ar ? rCamAR : rCam) recorder->StartFakeRecording();
    }
    if (bSliderC) bSliderC->UpdateMode();
    gameObject().SetActive(false);
}
