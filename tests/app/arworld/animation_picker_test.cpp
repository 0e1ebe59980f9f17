// The animation picker: opening and closing, the taps that close it, the clip list and its pages,
// and clips picked by a swipe or a tap.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scenes/animation_picker_objects.h"
#include "arworld/animation/animation_picker_controller.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/gui/event_system.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/ui_driver.h"
#include "ui/input/global_events.h"
#include "support/engine_fixture.h"

using engine::GameObject;
using engine::UiDriver;
using engine::Vector2;

namespace {
// Builds a small scene with the picker and what it needs for taps, instead of the full application
// scenes. The tests drive it through its static events and read the result from picker and played.
class AnimationPickerTest : public testing_support::EngineTest {
protected:
    // The screen size is static and outlives the test, so it is saved here and put back by the
    // destructor.
    AnimationPickerTest() : savedWidth_(engine::Screen::width()), savedHeight_(engine::Screen::height()) {
        // A fixed size, since the tests tap at fixed points: {20, 600} has to lie outside the
        // panel.
        engine::Screen::Configure(360, 640, 160);
        // The function runs when the scene loads, not here, so picker stays null until LoadScene
        // below.
        engine::SceneManager::AddToBuild("picker", [this](engine::Scene&) {
            GameObject::Create("EventSystem").AddComponent<engine::EventSystem>();
            // Asked for before the picker is built, so the gesture events exist by the time the
            // picker may want to listen to them.
            GlobalEvents::Instance();
            auto& buttons = engine::CreateUIObject("Buttons");
            picker = &app::scenes::BuildAnimationPicker(GameObject::Create("Placer"), buttons);
        });
        engine::SceneManager::LoadScene(0);
        Frames(5);
    }
    ~AnimationPickerTest() override { engine::Screen::Configure(savedWidth_, savedHeight_, 160); }

    void Fill(std::vector<std::string> names) {
        // The picker gets the names together with a callback for the chosen clip; the callback's
        // record in played is how the tests see what was picked.
        AnimationPickerController::UpdateAnimations.RaiseIfExists(names, [this](const std::string& name) {
            played.push_back(name);
        });
        Frames(1);
    }
    std::vector<bool> Marks() {
        std::vector<bool> marks;
        // A missing item counts as unmarked, so it shows up as a wrong mark instead of a crash.
        for (auto* item : picker->Items()) marks.push_back(item && item->isActive());
        return marks;
    }
    // Raises the gesture directly, without a finger, so a test can choose the exact place and
    // moment of a tap.
    void Tap(Vector2 at) { GlobalEvents::Instance()->Tap.Raise(at); }
    engine::Rect PanelOnScreen() { return engine::AsRectTransform(picker->panel->transform())->ScreenRect(); }

    AnimationPickerController* picker = nullptr;
    std::vector<std::string> played;
    int savedWidth_, savedHeight_;
};
}  // namespace

TEST_F(AnimationPickerTest, OpensAndClosesWithoutPilingUpListeners) {
    ASSERT_TRUE(picker->panel);
    EXPECT_FALSE(picker->isOpen()) << "closed a few frames after the start";
    auto& gestures = *GlobalEvents::Instance();
    // Taken while the panel is closed. Each later close must come back to this number; a higher
    // one means a listener was left behind.
    const size_t tapListeners = gestures.Tap.listenerCount();
    auto& button = *picker->animationButton;

    // A toggle: open, then closed again by the same event, before and after the tap delay.
    for (double wait : {0.05, 0.5}) {
        SCOPED_TRACE(wait);
        AnimationPickerController::ShowAnimationPanel.RaiseIfExists();
        EXPECT_TRUE(picker->isOpen());
        EXPECT_EQ(button.img->color, button.activeC);
        Seconds(wait);
        // The expected value comes from the constant itself. The short wait closes the panel while
        // the delay is still running, the long one after the listener has been added, and the two
        // need different clean-up.
        EXPECT_EQ(picker->isListening(), wait > AnimationPickerController::kTapListenDelay);
        AnimationPickerController::ShowAnimationPanel.RaiseIfExists();
        EXPECT_FALSE(picker->isOpen());
        EXPECT_EQ(button.img->color, button.inactiveC);
        // Long enough for a delay that was not stopped to run out and add its listener to a closed
        // panel.
        Seconds(0.5);
        EXPECT_FALSE(picker->isListening()) << "closing by the toggle stops the pending delay";
        EXPECT_EQ(gestures.Tap.listenerCount(), tapListeners);
    }

    // HideAnimationPanel closes; a tap outside before the delay does not, one after it does.
    AnimationPickerController::ShowAnimationPanel.RaiseIfExists();
    AnimationPickerController::HideAnimationPanel.RaiseIfExists();
    EXPECT_FALSE(picker->isOpen());
    AnimationPickerController::ShowAnimationPanel.RaiseIfExists();
    // This tap comes before the picker listens and must be ignored; the same tap half a second
    // later closes the panel.
    Seconds(0.1);
    Tap({20, 600});
    EXPECT_TRUE(picker->isOpen());
    Seconds(0.5);
    Tap({20, 600});
    EXPECT_FALSE(picker->isOpen());
    EXPECT_EQ(gestures.Tap.listenerCount(), tapListeners);
}

TEST_F(AnimationPickerTest, TapsAreTestedAgainstThePanelsScreenRectangle) {
    const engine::Rect area = PanelOnScreen();
    // Also makes the last case below valid: with the panel's lower edge above 50, the point {10,
    // 10} is certainly outside it on the screen.
    ASSERT_GT(area.yMin(), 50) << "a panel whose local rectangle is not its screen rectangle";
    struct Case {
        const char* name;
        Vector2 at;
        bool keepsOpen;
    };
    // The edges belong to the panel: a tap exactly on a corner keeps it open, and one pixel beyond
    // the upper or lower edge closes it.
    const Case cases[] = {
        {"the middle", area.center(), true},
        {"the lower left corner", {area.xMin(), area.yMin()}, true},
        {"the upper right corner", {area.xMax(), area.yMax()}, true},
        {"just above", {area.center().x, area.yMax() + 1}, false},
        {"just below", {area.center().x, area.yMin() - 1}, false},
        {"inside the panel's local rectangle only", {10, 10}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationPickerController::ShowAnimationPanel.RaiseIfExists();
        Seconds(0.5);
        Tap(c.at);
        EXPECT_EQ(picker->isOpen(), c.keepsOpen);
        // ShowAnimationPanel is a toggle, so a panel left open by this case would be closed by the
        // next one instead of opened.
        AnimationPickerController::HideAnimationPanel.RaiseIfExists();
    }

    // A real finger on the screen: the tap that opened the panel (on the button, as the finger
    // lifted) is raised after the delay and is let through.
    engine::Input::SetTouches({{.fingerId = 0, .position = {20, 600}, .phase = engine::TouchPhase::Began}});
    Frames(1);
    // The finger lifts and the panel opens with no frame between them, so the picker is already
    // open when the tap of that same finger is recognised.
    engine::Input::SetTouches({{.fingerId = 0, .position = {20, 600}, .phase = engine::TouchPhase::Ended}});
    AnimationPickerController::ShowAnimationPanel.RaiseIfExists();
    Seconds(0.35);
    EXPECT_TRUE(picker->isOpen()) << "the tap raised right after opening is the one that opened it";
    // A second full tap at the same point, now with the picker listening, has to close it: just
    // the opening tap is let through.
    engine::Input::SetTouches({{.fingerId = 0, .position = {20, 600}, .phase = engine::TouchPhase::Began}});
    Frames(1);
    engine::Input::SetTouches({{.fingerId = 0, .position = {20, 600}, .phase = engine::TouchPhase::Ended}});
    Seconds(0.5);
    EXPECT_FALSE(picker->isOpen());
}

TEST_F(AnimationPickerTest, ClipsArePickedBySwipeOrTap) {
    // Filled twice, with the longer list first, so pages that were not removed would show: five
    // old and three new items would make 8 and not 3.
    Fill({"a", "b", "c", "d", "e"});
    EXPECT_EQ(picker->scrollSnap->pageCount(), 5);
    Fill({"idle", "walk", "wave"});
    Frames(1);
    ASSERT_EQ(picker->scrollSnap->pageCount(), 3);
    EXPECT_EQ(picker->panel->GetComponentsInChildren<Sticker3D::AnimationItem>(true).size(), 3u)
        << "the old pages are gone";
    EXPECT_TRUE(played.empty()) << "nothing plays while filling";
    std::vector<std::string> names;
    for (auto* item : picker->Items()) names.push_back(item->GetAnimationName());
    EXPECT_EQ(names, (std::vector<std::string>{"idle", "walk", "wave"}));

    AnimationPickerController::ShowAnimationPanel.RaiseIfExists();
    Frames(1);
    // Dragging 60 pixels to the left brings in the next page, and the frames after it let the list
    // settle. One swipe plays one clip, so played must hold "walk" and nothing else.
    ASSERT_TRUE(UiDriver::Drag(eng(), "Placer/AnimationPickerCanvas/AnimationPanel/List", {-60, 0}, 6));
    Frames(10);
    EXPECT_EQ(picker->scrollSnap->CurrentPage(), 1);
    EXPECT_EQ(played, std::vector<std::string>{"walk"});
    EXPECT_EQ(Marks(), (std::vector<bool>{false, true, false}));

    // A tap on the first item plays it and scrolls back to it.
    played.clear();
    // The items share this name, so the path leads to the first one, "idle", even though the list
    // now stands on the second page.
    ASSERT_TRUE(UiDriver::Tap(eng(), "Placer/AnimationPickerCanvas/AnimationPanel/List/AnimationItem(Clone)"));
    EXPECT_EQ(played.front(), "idle");
    // The current page changes at once, while the marks are read after ten more frames, when the
    // list has scrolled back.
    EXPECT_EQ(picker->scrollSnap->CurrentPage(), 0);
    Frames(10);
    EXPECT_EQ(Marks(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(picker->isOpen()) << "taps inside the panel keep it open";
}
