#pragma once
// The first start's onboarding: three video steps on a screen canvas, each with its Next button.

class AfterLoadingPanel;
class OnbordingVideos;

namespace app::scenes {

// Under every other canvas of the camera screen, so its buttons take only touches nothing else takes.
OnbordingVideos& BuildOnboardingObjects(AfterLoadingPanel& cover);

}  // namespace app::scenes
