#include "app/scenes/onboarding_objects.h"

#include "app/scenes/ui_build.h"
#include "engine/gui/canvas.h"
#include "shell/onboarding/onbording_videos.h"

namespace app::scenes {
using namespace ui;

OnbordingVideos& BuildOnboardingObjects(AfterLoadingPanel& cover) {
    auto& canvas = engine::CreateUIObject("OnboardingCanvas");
    auto& layer = canvas.AddComponent<engine::Canvas>();
    layer.sortingOrder = -1;
    layer.insideSafeArea = true;
    auto& root = Fill(Ui("OnbordingVideos", canvas));
    auto& onboarding = root.AddComponent<OnbordingVideos>();
    onboarding.alPanel = &cover;
    // The steps' panels take no touches themselves; the Next button sits at the left margin, between the
    // top bar's strip and the content rows, where the camera screen has nothing.
    auto step = [&](const char* name, const char* next, engine::Ref<engine::GameObject>& panel,
                    engine::Ref<OnboardingVideo>& video) -> engine::Button& {
        auto& go = Panel(name, root);
        panel = &go;
        video = &go.AddComponent<OnboardingVideo>();
        auto& button = MakeButton(next, go, Icon::Play, 0, 0.62f, 72, 112, Tone::OnPicture);
        engine::AsRectTransform(button.transform())->SetAnchoredPosition({Units(style::Size::kMargin + 36), 0});
        return button;
    };
    onboarding.stepOneNext = &step("StepOnePanel", "StepOneNext", onboarding.StepOnePanel, onboarding.stepOneVideo);
    onboarding.stepTwoNext = &step("StepTwoPanel", "StepTwoNext", onboarding.StepTwoPanel, onboarding.stepTwoVideo);
    onboarding.StepThreeNext =
        &step("StepThreePanel", "StepThreeNext", onboarding.StepThreePanel, onboarding.StepThreeVideo);
    return onboarding;
}

}  // namespace app::scenes
