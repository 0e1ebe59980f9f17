/*
 * Runs UIUtils' fade-in and fade-out routines on a Text and checks its alpha, colour and active
 * flag as simulated time passes. A separate host object runs the routines, so the label can be
 * switched off or destroyed while the object running the fade lives on. The first test reuses one
 * label for its cases and sets the label's alpha and active flag anew before starting a fade.
 */
#include "ui/utils/ui_utils.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/text.h"
#include "support/engine_fixture.h"

using namespace engine;
using UniUtils::UIUtils;

namespace {
struct Host : Component {};

class FadeTest : public testing_support::EngineTest {
protected:
    FadeTest()
        : host(GameObject::Create("host").AddComponent<Host>()),
          label(CreateUIObject("label").AddComponent<Text>()) {}
    Host& host;
    Text& label;
};
}  // namespace

TEST_F(FadeTest, FadesContinueFromTheCurrentAlphaAndEndExactly) {
    struct Case {
        bool fadeIn;
        float startAlpha, time;
        double secondsToEnd;  // (1 - alpha) * time in, alpha * time out
    };
    const Color rgb(0.2f, 0.4f, 0.6f, 0);
    for (const Case& c : {Case{true, 0.5f, 1, 0.5}, Case{true, 0, 0.5f, 0.5}, Case{false, 1, 0.5f, 0.5},
                          Case{false, 0.25f, 1, 0.25}}) {
        SCOPED_TRACE(std::string(c.fadeIn ? "in" : "out") + " from " + std::to_string(c.startAlpha));
        label.color = Color(rgb.r, rgb.g, rgb.b, c.startAlpha);
        // A fade in begins on an inactive label. It must be active as soon as StartRoutine
        // returns, before a frame has been stepped.
        label.gameObject().SetActive(!c.fadeIn);
        auto handle = host.StartRoutine(c.fadeIn ? UIUtils::AlphaFadeInEffect(label, c.time)
                                                 : UIUtils::AlphaFadeOutEffect(label, c.time));
        EXPECT_EQ(label.gameObject().activeSelf(), true);
        EXPECT_NEAR(label.color.a, c.startAlpha, 1e-4) << "no jump at the start";

        // From 0.5 over one second, 0.25 s brings a fade in to 0.75; from 0.25, 0.125 s brings a
        // fade out to 0.125.
        Seconds(c.secondsToEnd / 2);
        EXPECT_TRUE(handle.running());
        EXPECT_NEAR(label.color.a, c.fadeIn ? (1 + c.startAlpha) / 2 : c.startAlpha / 2, 0.03f);

        // Stop 0.05 s short of the end, then step 0.1 s across it, so that ending too early and
        // ending too late both fail.
        Seconds(c.secondsToEnd / 2 - 0.05);
        EXPECT_TRUE(handle.running());
        EXPECT_GT(label.color.a, 0.0f);
        EXPECT_LT(label.color.a, 1.0f);

        Seconds(0.1);
        EXPECT_FALSE(handle.running());
        EXPECT_EQ(label.color.a, c.fadeIn ? 1.0f : 0.0f);
        EXPECT_EQ(label.gameObject().activeSelf(), c.fadeIn);
        EXPECT_EQ(label.color.r, rgb.r);
        EXPECT_EQ(label.color.g, rgb.g);
        EXPECT_EQ(label.color.b, rgb.b);
    }
}

TEST_F(FadeTest, ZeroTimeEndsAtOnceAndADestroyedLabelEndsTheFade) {
    label.color.a = 0.3f;
    label.gameObject().SetActive(false);
    // No frame is stepped before the checks, so with zero time the whole fade has to finish inside
    // StartRoutine.
    auto in = host.StartRoutine(UIUtils::AlphaFadeInEffect(label, 0));
    EXPECT_FALSE(in.running());
    EXPECT_EQ(label.color.a, 1.0f);
    EXPECT_TRUE(label.gameObject().activeSelf());
    auto out = host.StartRoutine(UIUtils::AlphaFadeOutEffect(label, 0));
    EXPECT_FALSE(out.running());
    EXPECT_EQ(label.color.a, 0.0f);
    EXPECT_FALSE(label.gameObject().activeSelf());

    auto fading = host.StartRoutine(UIUtils::AlphaFadeInEffect(label, 1));
    Frames(2);
    // The host is still alive, so the routine has to notice by itself that its label is gone.
    GameObject::DestroyImmediate(&label.gameObject());
    Frames(2);
    EXPECT_FALSE(fading.running());
}
