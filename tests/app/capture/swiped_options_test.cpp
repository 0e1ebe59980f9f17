/*
 * Drives a strip of three aspect ratios through swipes, button clicks and direct calls, and checks
 * which option is current, what is reported to the listener and when the hint goes away. SetUp
 * wires the strip while it is inactive, then activates it and runs one frame, so the start-up
 * selection is already in chosen when a test body begins. A swipe needs its touch in place a frame
 * earlier, because the strip looks at the finger's height as well as the direction.
 */
#include <gtest/gtest.h>

#include <vector>

#include "capture/options/swiped_options.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/gui/rect_transform.h"
#include "ui/input/global_events.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {
class SwipedOptionsTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        GameObject::Create("GlobalEvents").AddComponent<GlobalEvents>();
        auto& go = CreateUIObject("Strip");
        go.SetActive(false);
        strip = &go.AddComponent<SwipedOptions>();
        strip->hintPanel = &CreateUIObject("Hint", &go.transform()).AddComponent<Image>();
        for (float ratio : {0.75f, 1.0f, 1.7777778f}) {
            AspectRatioOption option;
            auto& button = CreateUIObject("Option", &go.transform());
            option.optionButton = &button.AddComponent<Button>();
            option.text = &CreateUIObject("Label", &button.transform()).AddComponent<Text>();
            option.aspectRatio = ratio;
            strip->aspectRatioOptions.push_back(option);
        }
        strip->onOptionSelected.Add([this](float r) { chosen.push_back(r); });
        go.SetActive(true);
        Frames(1);
    }
    void Swipe(bool left, float fingerY) {
        Touch touch;
        touch.position = {10, fingerY};
        touch.phase = TouchPhase::Stationary;
        Input::SetTouches({touch});  // the touches of the next frame
        Frames(1);
        auto* g = GlobalEvents::Instance();
        (left ? g->SwipeLeft : g->SwipeRight).Raise();
    }
    SwipedOptions* strip = nullptr;
    std::vector<float> chosen;
};
}  // namespace

TEST_F(SwipedOptionsTest, SwipesStepThroughAndHoldAtTheEnds) {
    EXPECT_EQ(chosen, std::vector<float>{0.75f});
    // The two heights lie on either side of one third of the screen, the limit below which swipes
    // do not count.
    const float high = Screen::height() * 0.8f, low = Screen::height() * 0.2f;
    Swipe(true, high);
    Swipe(true, high);
    Swipe(true, high);
    EXPECT_EQ(strip->currentOption, 2) << "held at the last option";
    EXPECT_TRUE(strip->aspectRatioOptions[2].labelBold);
    EXPECT_FALSE(strip->aspectRatioOptions[1].labelBold);
    Swipe(false, low);
    EXPECT_EQ(strip->currentOption, 2) << "a finger in the bottom third is ignored";
    strip->aspectRatioOptions[0].optionButton->onClick.Raise();
    EXPECT_EQ(strip->currentOption, 0);
    // One report at start-up, three for the high swipes, the third repeating the ratio it is held
    // at, and one for the click; the low swipe adds none.
    EXPECT_EQ(chosen.size(), 5u);
}

TEST_F(SwipedOptionsTest, HintFadesAfterItsTimeAndHidesTheButtons) {
    // Counted from the end of SetUp, the hint is opaque at 1.9 s, partly faded at 2.5 s and gone
    // at 3.5 s.
    Seconds(1.9);
    EXPECT_TRUE(strip->hintPanel->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(strip->hintPanel->color.a, 1);
    Seconds(0.6);
    EXPECT_GT(strip->hintPanel->color.a, 0.2f);
    EXPECT_LT(strip->hintPanel->color.a, 0.8f);
    Seconds(1);
    EXPECT_FALSE(strip->hintPanel->gameObject().activeSelf());
    EXPECT_FALSE(strip->aspectRatioOptions[0].optionButton->gameObject().activeSelf());
    strip->Select(1);
    EXPECT_TRUE(strip->aspectRatioOptions[0].optionButton->gameObject().activeSelf()) << "shown again";

    strip->aspectRatioOptions.resize(1);
    // Forgets the earlier selections, so that any entry found below comes from Select(0).
    chosen.clear();
    strip->Select(0);
    EXPECT_TRUE(chosen.empty()) << "one option: nothing to select";
}
