#pragma once
// The camera screen's carousel: category labels beside the pages of recently used content, with
// the tips and the category name shown after a vertical swipe.

class ModeController;
class OnbordingVideos;
class bottomSLiderController;

namespace app::scenes {

// On the mode hub's camera-screen panel; after the content store and the side panel.
bottomSLiderController& BuildCarouselObjects(ModeController& modes, OnbordingVideos* onboarding);

}  // namespace app::scenes
