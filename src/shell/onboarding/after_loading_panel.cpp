/*
 * Runs the cover's fade from opaque to clear. Start and ForceShowPanel both lead to the Fade
 * routine, which holds the cover, lowers its alpha frame by frame and at the end switches off the
 * component's own object.
 */
#include "shell/onboarding/after_loading_panel.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/prefs.h"
#include "engine/math/mathf.h"

void AfterLoadingPanel::Start() {
    if (engine::Prefs::GetInt("ShowLoadingPanel") == 1)
        StartRoutine(Fade(kFadeSeconds));
    else
        gameObject().SetActive(false);
}

void AfterLoadingPanel::ForceShowPanel(int delay) {
    // Fade leaves the object inactive when it ends, so it is activated again before a routine is
    // started on it.
    gameObject().SetActive(true);
    SetAlpha(1);
    if (delay == 0) {
        StartRoutine(Fade(kFadeSeconds));
    } else {
        StopAllRoutines();
        StartRoutine(FadeAfter(delay));
    }
}

void AfterLoadingPanel::SetAlpha(float alpha) {
    if (bg) bg->color = engine::Color{0, 0, 0, alpha};
    if (logo) logo->color = engine::Color{1, 1, 1, alpha};
}

engine::Routine AfterLoadingPanel::FadeAfter(int delay) {
    co_await engine::WaitForSeconds{static_cast<double>(delay)};
    co_await Fade(kFadeSeconds);
}

engine::Routine AfterLoadingPanel::Fade(double duration) {
    SetAlpha(1);
    co_await engine::WaitForSeconds{kHoldSeconds};
    double remaining = duration;
    while (remaining > 0) {
        remaining -= engine::Time::deltaTime();
        // With a duration of 1.0 and 0.25 s gone, alpha is 0.75. The last step can take remaining
        // below zero, which the clamp turns into 0.
        SetAlpha(engine::Mathf::Clamp01(static_cast<float>(remaining / duration)));
        co_await engine::NextFrame{};
    }
    gameObject().SetActive(false);
}
