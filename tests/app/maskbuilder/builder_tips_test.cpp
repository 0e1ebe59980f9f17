/*
 * Checks tips that count their showings in the preferences and stop appearing after a set number.
 * The first tests count on every enable, while the preview tip counts only once its delay has
 * passed. Time is stepped to just before and just after each deadline.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/game_object.h"
#include "engine/data/prefs.h"
#include "maskbuilder/ui/timed_tips.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class TimedTipsTest : public testing_support::EngineTest {
protected:
    // A tip whose Tips object is a shown child; enabled once per call.
    template <class T>
    T& Make() {
        // The tip is returned inactive, so a test can set its fields before the enable that starts
        // it.
        auto& go = GameObject::Create("Tip");
        go.SetActive(false);
        auto& tip = go.AddComponent<T>();
        tip.Tips = &GameObject::Create("Tips", &go.transform());
        return tip;
    }
};

// Each enable counts (a missing key is 0); the first showings stay for their delay, later ones hide
// at once.
TEST_F(TimedTipsTest, CountedShowingsHideAfterTheirDelayOrAtOnce) {
    struct Case {
        std::function<MaskBuilder::TimedTip&()> make;
        const char* key;
        int showings;
        double delay;
    };
    const Case cases[] = {
        {[&]() -> MaskBuilder::TimedTip& { return Make<MaskBuilder::ColorTip>(); }, "ColorTip", 3, 2},
        {[&]() -> MaskBuilder::TimedTip& { return Make<MaskBuilder::DoneButtonTips>(); }, "DoneButtonTip", 4, 4},
    };
    for (const Case& c : cases) {
        MaskBuilder::TimedTip& tip = c.make();
        // One round beyond the allowance: the colour tip shows on enables 1 to 3 and hides at once
        // on the fourth, though that is still counted.
        for (int enable = 1; enable <= c.showings + 1; ++enable) {
            // The previous round left Tips hidden, so it is shown again to prove that the tip does
            // the hiding.
            tip.Tips->SetActive(true);
            tip.gameObject().SetActive(true);
            EXPECT_EQ(Prefs::GetInt(c.key), enable);
            Frames(1);
            const bool shows = enable <= c.showings;
            EXPECT_EQ(tip.Tips->activeSelf(), shows) << c.key << " " << enable;
            // For a delay of 2 this reaches about 1.8 s, and the next step goes to about 2.1 s.
            Seconds(c.delay - 0.2);
            EXPECT_EQ(tip.Tips->activeSelf(), shows) << c.key << " " << enable;
            Seconds(0.3);
            EXPECT_FALSE(tip.Tips->activeSelf()) << c.key << " " << enable;
            tip.gameObject().SetActive(false);
        }
    }
}

TEST_F(TimedTipsTest, PreviewTipCountsWhenItShowsAfterItsDelay) {
    auto& tip = Make<MaskBuilder::PreviewButtonTips>();
    tip.Tips->SetActive(false);
    tip.showDealy = 1;
    tip.gameObject().SetActive(true);
    Seconds(0.5);
    EXPECT_FALSE(tip.Tips->activeSelf());
    EXPECT_FALSE(Prefs::HasKey("MaskPreviewTip")) << "a tip left before it shows uses up nothing";
    tip.gameObject().SetActive(false);
    for (int showing = 1; showing <= 4; ++showing) {
        tip.gameObject().SetActive(true);
        // The delay of 1 s has just passed. The fourth round still raises the count but shows
        // nothing.
        Seconds(1.1);
        EXPECT_EQ(Prefs::GetInt("MaskPreviewTip"), showing);
        EXPECT_EQ(tip.Tips->activeSelf(), showing <= 3) << showing;
        Seconds(2);
        EXPECT_FALSE(tip.Tips->activeSelf());
        tip.gameObject().SetActive(false);
    }
}

}  // namespace
