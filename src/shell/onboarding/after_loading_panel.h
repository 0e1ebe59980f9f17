#pragma once
// The black cover with the logo that hides the camera screen while it comes up, then fades out.

#include "engine/core/component.h"
#include "engine/gui/image.h"

class AfterLoadingPanel : public engine::Component {
public:
    static constexpr double kHoldSeconds = 0.5;
    static constexpr double kFadeSeconds = 1.0;

    engine::Ref<engine::Image> bg;
    engine::Ref<engine::Image> logo;

    void Start() override;

    // Shows the cover opaque at once and fades it out, now when delay is 0, otherwise after delay
    // whole seconds (a delayed show cancels fades already running; an immediate one overlaps them).
    void ForceShowPanel(int delay);

private:
    engine::Routine Fade(double duration);
    engine::Routine FadeAfter(int delay);
    void SetAlpha(float alpha);
};
