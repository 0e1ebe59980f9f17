/*
 * Shows a short notice by animating the alpha of a text and its background together.
 * ShowComingSoon sets the content, then stops the previous routine and starts Show on the shared
 * executor; the single handle keeps two fades from writing the alpha at once.
 */
#include "shell/services/coming_soon_ui_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/gui/image.h"
#include "engine/gui/text.h"
#include "ui/core/coroutine_executor.h"

void ComingSoonUiController::ShowComingSoon(const std::string& message) {
    ShowComingSoon(message.empty() ? std::string("Coming soon!") : message, true, engine::Color32{255, 255, 255, 255});
}

void ComingSoonUiController::ShowComingSoon(const std::string& message, bool showBackground,
                                            engine::Color32 textColor) {
    if (text) {
        text->SetText(message);
        // Byte channels become fractions, so 51 gives 0.2. The alpha set here lasts only until
        // Fade writes its own.
        text->color = engine::Color(textColor.r / 255.0f, textColor.g / 255.0f, textColor.b / 255.0f, textColor.a / 255.0f);
    }
    if (backgroundImg) backgroundImg->SetEnabled(showBackground);
    auto* executor = Executor::CoroutineExecutor::Instance();
    if (!executor) return;
    executor->Stop(show_);
    show_ = executor->Execute(Show());
}

engine::Routine ComingSoonUiController::Show() {
    if (backgroundImg) backgroundImg->gameObject().SetActive(true);
    co_await Fade(true);
    co_await engine::WaitForSeconds{showTime};
    co_await Fade(false);
    if (backgroundImg) backgroundImg->gameObject().SetActive(false);
}

engine::Routine ComingSoonUiController::Fade(bool in) {
    const double start = engine::Time::time();
    for (;;) {
        // With a fade time of 1, a quarter second in gives alpha 0.25 fading in and 0.75 fading
        // out. A zero or negative time yields 1 without dividing and jumps to the end value, which
        // is set after the loop because frames rarely land on it.
        const double fraction = fadeInTime > 0 ? (engine::Time::time() - start) / fadeInTime : 1.0;
        if (fraction >= 1) break;
        SetAlpha(static_cast<float>(in ? fraction : 1 - fraction));
        co_await engine::NextFrame{};
    }
    SetAlpha(in ? 1.0f : 0.0f);
}

void ComingSoonUiController::SetAlpha(float alpha) {
    if (backgroundImg) backgroundImg->color.a = alpha;
    if (text) text->color.a = alpha;
}
