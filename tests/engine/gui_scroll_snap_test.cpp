/*
 * Checks that a ScrollSnap list of four pages moves to a chosen page, comes to rest on it and
 * reports it once. The first fixture drives the list by direct calls, without a canvas; the second
 * builds a scene with a canvas and an event system and moves the list with touches. Position is
 * counted in pages, so 1.75 is three quarters of the way from page 1 to page 2, while CurrentPage
 * already names the target during the move.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/gui/canvas.h"
#include "engine/gui/event_system.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/scroll_snap.h"
#include "engine/gui/ui_driver.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {
class ScrollSnapTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        snap = &CreateUIObject("List").AddComponent<ScrollSnap>();
        for (int i = 0; i < 4; ++i) snap->AddChild(CreateUIObject("Page"));
        // The listeners join after the pages are in, so nothing that adding a page may raise ends
        // up in the two lists.
        snap->OnSelectionChanging.Add([this](int n) { changing.push_back(n); });
        snap->OnSelectionPageChanged.Add([this](int n) { changed.push_back(n); });
    }
    ScrollSnap* snap = nullptr;
    std::vector<int> changing, changed;
};
}  // namespace

TEST_F(ScrollSnapTest, SettlesAtAFixedSpeedAndReportsThePageOnce) {
    snap->GoToScreen(2);
    EXPECT_EQ(snap->CurrentPage(), 2);
    Frames(7);
    EXPECT_TRUE(snap->settling()) << "two pages at a quarter page a frame take eight frames";
    // Seven frames at 0.25 bring the position to 1.75, which is nearest to page 2 though the list
    // has not arrived. The change event has to wait for the eighth frame.
    EXPECT_EQ(snap->NearestPage(), 2);
    EXPECT_TRUE(changed.empty());
    Frames(1);
    EXPECT_FALSE(snap->settling());
    EXPECT_EQ(changed, std::vector<int>{2});
    EXPECT_EQ(changing.size(), 8u);  // the request and each moving frame but the last
    Frames(3);
    EXPECT_EQ(changed, std::vector<int>{2});
    EXPECT_FLOAT_EQ(AsRectTransform(snap->transform().children()[3]->gameObject().transform())->anchoredPosition().x,
                    snap->pageSize) << "pages laid one page apart around the current one";

    snap->GoToScreen(9);
    EXPECT_EQ(snap->CurrentPage(), 3) << "held within the list";
    EXPECT_EQ(snap->NextScreen(), 3);
    snap->loop = true;
    // The call moves the selection as well as returning it: from page 3 it wraps to 0, and that is
    // why PreviousScreen on the next line wraps back to 3 instead of giving 2. Removing page 3
    // then pulls the selection down to 2, the new last page.
    EXPECT_EQ(snap->NextScreen(), 0);
    EXPECT_EQ(snap->PreviousScreen(), 3);
    snap->RemoveLast();
    EXPECT_EQ(snap->pageCount(), 3);
    EXPECT_EQ(snap->CurrentPage(), 2);
}

namespace {
// A list 100 pixels a page on a screen canvas, dragged by a finger through the event system.
class ScrollSnapDragTest : public testing_support::EngineTest {
protected:
    ScrollSnapDragTest() : savedWidth_(Screen::width()), savedHeight_(Screen::height()), savedDpi_(Screen::dpi()) {
        Screen::Configure(400, 400, 160);
        SceneManager::AddToBuild("list", [this](Scene&) {
            GameObject& canvas = CreateUIObject("Canvas");
            canvas.AddComponent<Canvas>();
            GameObject::Create("EventSystem").AddComponent<EventSystem>();
            GameObject& list = CreateUIObject("List", &canvas.transform());
            AsRectTransform(list.transform())->SetSizeDelta({100, 100});
            snap = &list.AddComponent<ScrollSnap>();
            for (int i = 0; i < 4; ++i) {
                GameObject& page = CreateUIObject("Page" + std::to_string(i));
                AsRectTransform(page.transform())->SetSizeDelta({100, 100});
                page.AddComponent<Image>();
                snap->AddChild(page);
            }
            snap->OnSelectionPageChanged.Add([this](int n) { changed.push_back(n); });
        });
        SceneManager::LoadScene(0);
        Frames(1);
    }
    ~ScrollSnapDragTest() override { Screen::Configure(savedWidth_, savedHeight_, savedDpi_); }

    // Drags the list's centre and lets it settle.
    void Swipe(Vector2 pixels) {
        ASSERT_TRUE(UiDriver::Drag(eng(), "Canvas/List", pixels, 6));
        // Twenty frames at a quarter page a frame cover five pages, more than the three between
        // the ends of this list.
        Frames(20);
    }

    ScrollSnap* snap = nullptr;
    std::vector<int> changed;
    int savedWidth_, savedHeight_;
    float savedDpi_;
};
}  // namespace

TEST_F(ScrollSnapDragTest, AFingerTurnsPagesAndShortDragsSettleBack) {
    struct Step {
        const char* name;
        bool horizontal, loop;
        int from;
        Vector2 drag;
        int to;
    };
    // At 100 pixels a page, 35 pixels turn the page and 12 do not, so the threshold lies between
    // them; 210 pixels are 2.1 pages and settle on the second. Dragging left or up goes forward,
    // and a drag across the list's axis counts for nothing.
    const Step steps[] = {
        {"a third of a page left turns to the next", true, false, 0, {-35, 0}, 1},
        {"a tenth of a page falls back", true, false, 1, {-12, 0}, 1},
        {"right turns back", true, false, 2, {40, 0}, 1},
        {"two pages' drag goes two pages", true, false, 0, {-210, 0}, 2},
        {"the last page holds without loop", true, false, 3, {-60, 0}, 3},
        {"the last page wraps with loop", true, true, 3, {-40, 0}, 0},
        {"the first page wraps back with loop", true, true, 0, {40, 0}, 3},
        {"a vertical list turns with an upward drag", false, false, 0, {0, 35}, 1},
        {"a vertical list ignores a sideways drag", false, false, 1, {80, 0}, 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        snap->horizontal = s.horizontal;
        snap->loop = s.loop;
        snap->GoToScreen(s.from);
        Frames(20);
        // The move to the starting page reports a change of its own, so the list is emptied once
        // that move has come to rest.
        changed.clear();
        Swipe(s.drag);
        EXPECT_EQ(snap->CurrentPage(), s.to);
        EXPECT_FALSE(snap->settling());
        // After a wrap the position is back in the range of the pages: going forward from page 3
        // ends at 0, not at 4.
        EXPECT_FLOAT_EQ(snap->position(), static_cast<float>(s.to));
        EXPECT_EQ(changed, s.to == s.from ? std::vector<int>{} : std::vector<int>{s.to}) << "reported once, on rest";
    }
}

TEST_F(ScrollSnapDragTest, TheContentFollowsTheFingerAndWaitsForItsRelease) {
    std::vector<Touch> down{{.fingerId = 0, .position = {200, 200}, .phase = TouchPhase::Began}};
    Input::SetTouches(down);
    Frames(1);
    // The finger goes from 200 to 150, half a page. Counting from the press and not from the first
    // recognised movement is what makes the position exactly 0.5.
    for (float x : {185.f, 170.f, 150.f}) {
        Input::SetTouches({{.fingerId = 0, .position = {x, 200}, .phase = TouchPhase::Moved}});
        Frames(1);
    }
    EXPECT_TRUE(snap->dragging());
    EXPECT_FLOAT_EQ(snap->position(), 0.5f) << "50 pixels of 100 from where the finger went down";
    for (int i = 0; i < 5; ++i) {
        Input::SetTouches({{.fingerId = 0, .position = {150, 200}, .phase = TouchPhase::Stationary}});
        Frames(1);
    }
    EXPECT_FLOAT_EQ(snap->position(), 0.5f) << "no settling under a held finger";
    Input::SetTouches({{.fingerId = 0, .position = {150, 200}, .phase = TouchPhase::Ended}});
    Frames(10);
    EXPECT_EQ(snap->CurrentPage(), 1);
    EXPECT_EQ(changed, std::vector<int>{1});
}
