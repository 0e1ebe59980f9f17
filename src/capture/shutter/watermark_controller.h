#pragma once
// The capture watermark as the shutter drives it: shown when a capture starts, and asked to hide
// when it ends, which it does two seconds later so that it stays in the last frames.

#include "engine/core/component.h"
#include "engine/core/game_object.h"

class WatermarkController : public engine::Component {
public:
    static constexpr double kHideDelay = 2.0;

    // The watermark's graphic; when unset the component's own flag is all there is.
    engine::Ref<engine::GameObject> view;

    void ShowWatermark();
    // Hides kHideDelay seconds from now unless shown again first.
    void HideWatermark();

    bool shown() const { return shown_; }

private:
    engine::Routine HideLater();
    void SetShown(bool shown);

    bool shown_ = false;
    engine::RoutineHandle hideRoutine_;
};
