#pragma once
// The first start's onboarding: three video steps on a screen canvas, each with its Next button.

class AfterLoadingPanel;
class OnbordingVideos;

namespace app::scenes {

// Under every other canvas of the camera screen, its Next buttons where the camera screen has nothing,
// so they take only touches meant for them.
OnbordingVideos& BuildOnboardingObjects(AfterLoadingPanel& cover);

}  // namespace app::scenes
