/*
 * Fades a label by recomputing its alpha from the game clock once a frame, so the pace does not
 * depend on the frame rate.
 */
#include "ui/utils/ui_utils.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/gui/text.h"

namespace UniUtils {

engine::Routine UIUtils::AlphaFadeInEffect(engine::Ref<engine::Text> text, float time) {
    if (!text) co_return;
    text->gameObject().SetActive(true);
    // Backdated to resume a partial fade: alpha 0.25 with time 2 starts 0.5 s ago, so progress
    // begins at 0.25.
    const double start = engine::Time::time() - static_cast<double>(time) * text->color.a;
    while (time > 0) {
        const double progress = (engine::Time::time() - start) / time;
        if (progress >= 1) break;
        text->color.a = static_cast<float>(progress);
        co_await engine::NextFrame{};
        // The label may have been destroyed while the routine was suspended, so it is tested again
        // before use.
        if (!text) co_return;
    }
    text->color.a = 1;
}

engine::Routine UIUtils::AlphaFadeOutEffect(engine::Ref<engine::Text> text, float time) {
    if (!text) co_return;
    const double start = engine::Time::time() - static_cast<double>(time) * (1 - text->color.a);
    while (time > 0) {
        const double progress = (engine::Time::time() - start) / time;
        if (progress >= 1) break;
        text->color.a = static_cast<float>(1 - progress);
        co_await engine::NextFrame{};
        if (!text) co_return;
    }
    text->color.a = 0;
    text->gameObject().SetActive(false);
}

}  // namespace UniUtils
