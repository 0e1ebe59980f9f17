/*
 * Checks how a RectTransform turns anchors, pivot, anchored position and size delta into a
 * rectangle on the screen. The fixture sets the screen to 1000 x 800 and puts a canvas on it; the
 * tests hang children under a canvas, set their layout values and compare the resolved rectangle
 * with one worked out by hand. Coordinates start at the bottom left with y upwards, so a top edge
 * has the larger y. Screen is static state that outlives a test, so the fixture saves its size and
 * density and puts them back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/gui/canvas.h"
#include "engine/gui/rect_transform.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {
class RectTransformTest : public testing_support::EngineTest {
protected:
    // The old size and density are read in the initializer list because the body overwrites them
    // at once. The screen is set before the canvas is added, so the canvas comes up on 1000 x 800.
    RectTransformTest()
        : savedWidth_(Screen::width()), savedHeight_(Screen::height()), savedDpi_(Screen::dpi()) {
        Screen::Configure(1000, 800, 160);
        canvasObject_ = &CreateUIObject("Canvas");
        canvasObject_->AddComponent<Canvas>();
    }
    ~RectTransformTest() override {
        Screen::Configure(savedWidth_, savedHeight_, savedDpi_);
        Screen::SetSafeInsets(0, 0, 0, 0);
    }

    RectTransform& canvas() { return *AsRectTransform(canvasObject_->transform()); }
    RectTransform& Make(const std::string& name, RectTransform& parent) {
        return *AsRectTransform(CreateUIObject(name, &parent).transform());
    }

    int savedWidth_, savedHeight_;
    float savedDpi_;
    GameObject* canvasObject_ = nullptr;
};

::testing::AssertionResult Near(const Rect& actual, const Rect& expected) {
    // The tolerance is absolute and per component, which absorbs float rounding on pixel values. A
    // NaN fails, since its comparison is false.
    auto close = [](float a, float b) { return std::abs(a - b) < 1e-3f; };
    if (close(actual.x, expected.x) && close(actual.y, expected.y) && close(actual.width, expected.width) &&
        close(actual.height, expected.height))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << actual.x << ", " << actual.y << ", " << actual.width << ", " << actual.height
           << "), want (" << expected.x << ", " << expected.y << ", " << expected.width << ", "
           << expected.height << ")";
}
}  // namespace

TEST_F(RectTransformTest, RootCanvasCoversTheScreenAndFollowsItsSize) {
    EXPECT_TRUE(Near(canvas().ScreenRect(), Rect(0, 0, 1000, 800)));
    EXPECT_TRUE(Near(canvas().rect(), Rect(-500, -400, 1000, 800)));
    EXPECT_EQ(canvas().sizeDelta(), Vector2(1000, 800));

    RectTransform& fill = Make("Fill", canvas());
    fill.SetAnchorMin({0, 0});
    fill.SetAnchorMax({1, 1});
    fill.SetSizeDelta({0, 0});
    // No frame runs between the resize and the two checks, so the canvas and its stretched child
    // both have to give the new size as soon as they are read.
    Screen::Configure(500, 400, 160);
    EXPECT_TRUE(Near(canvas().ScreenRect(), Rect(0, 0, 500, 400)));
    EXPECT_TRUE(Near(fill.ScreenRect(), Rect(0, 0, 500, 400)));

    // Also while a scene is being put together, before its canvas has come up.
    Rect seen;
    SceneManager::AddToBuild("ui", [&](Scene&) {
        GameObject& root = CreateUIObject("Canvas");
        AsRectTransform(root.transform())->SetPivot({0, 0});
        root.AddComponent<Canvas>();
        auto& corner = *AsRectTransform(CreateUIObject("Corner", &root.transform()).transform());
        corner.SetAnchorMin({1, 1});
        corner.SetAnchorMax({1, 1});
        corner.SetPivot({1, 1});
        corner.SetSizeDelta({50, 50});
        // Read inside the builder, on the 500 x 400 screen set above. The pivot sits on the
        // canvas's top right corner, so the rectangle starts at (500 - 50, 400 - 50) = (450, 350).
        seen = corner.ScreenRect();
    });
    SceneManager::LoadScene(0);
    Frames(1);
    EXPECT_TRUE(Near(seen, Rect(450, 350, 50, 50)));
}

// A canvas kept inside the safe area lays its children out there; the others still cover the screen.
TEST_F(RectTransformTest, SafeAreaCanvasStaysClearOfTheInsets) {
    auto& safeObject = CreateUIObject("SafeCanvas");
    safeObject.AddComponent<Canvas>().insideSafeArea = true;
    RectTransform& safe = *AsRectTransform(safeObject.transform());
    RectTransform& corner = Make("Corner", safe);
    corner.SetAnchorMin({1, 1});
    corner.SetAnchorMax({1, 1});
    corner.SetPivot({1, 1});
    corner.SetSizeDelta({50, 50});
    EXPECT_TRUE(Near(safe.ScreenRect(), Rect(0, 0, 1000, 800))) << "no insets: the whole screen";

    // The order is left, bottom, right, top: 1000 - 20 - 0 leaves a width of 980 and 800 - 40 -
    // 100 a height of 660. The safe area's top right corner is then (1000, 700), which puts the 50
    // x 50 child at (950, 650).
    Screen::SetSafeInsets(20, 40, 0, 100);
    EXPECT_TRUE(Near(Screen::safeArea(), Rect(20, 40, 980, 660)));
    EXPECT_TRUE(Near(safe.ScreenRect(), Rect(20, 40, 980, 660)));
    EXPECT_TRUE(Near(corner.ScreenRect(), Rect(950, 650, 50, 50)));
    EXPECT_TRUE(Near(canvas().ScreenRect(), Rect(0, 0, 1000, 800)));
    Screen::SetSafeInsets(0, 0, 0, 0);
    EXPECT_TRUE(Near(corner.ScreenRect(), Rect(950, 750, 50, 50)));
}

TEST_F(RectTransformTest, AnchoredRectanglesResolveInTheParent) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Rect screen;
    };
    // Size is the anchor span times the parent size plus sizeDelta. The pivot point lies between
    // the anchors at the fraction given by the pivot, moved by anchoredPosition; the lower left
    // corner is that point minus pivot times size. For "stretched with insets" the size is (1000 -
    // 40, 800 - 60) = (960, 740), the pivot point (500 - 10, 400 - 10) = (490, 390) and the corner
    // (490 - 480, 390 - 370) = (10, 20).
    const std::vector<Case> cases = {
        {"centred default",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 100},
         {450, 350, 100, 100}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1000, 800}},
        {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {-40, -60}, {10, 20, 960, 740}},
        {"top right corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {200, 50}, {795, 745, 200, 50}},
        {"bottom left pivot", {0, 0}, {0, 0}, {0, 0}, {20, 30}, {100, 60}, {20, 30, 100, 60}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-20, 100}, {10, 700, 980, 100}},
        {"left pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {100, 100}, {500, 350, 100, 100}},
        {"anchor span plus size",
         {0.25f, 0.5f},
         {0.75f, 0.5f},
         {0.5f, 0.5f},
         {0, 100},
         {10, 40},
         {245, 480, 510, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform& rt = Make(c.name, canvas());
        rt.SetAnchorMin(c.anchorMin);
        rt.SetAnchorMax(c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetAnchoredPosition(c.anchoredPosition);
        rt.SetSizeDelta(c.sizeDelta);
        EXPECT_TRUE(Near(rt.ScreenRect(), c.screen));
        Vector2 size = c.screen.size();
        EXPECT_TRUE(Near(rt.rect(), Rect(-Vector2::Scale(c.pivot, size), size)));
    }
}

TEST_F(RectTransformTest, OffsetsAndEdgeHelpersMoveTheRightEdges) {
    RectTransform& rt = Make("Panel", canvas());
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({1, 1});
    rt.SetOffsetMin({10, 20});
    rt.SetOffsetMax({-30, -40});
    EXPECT_TRUE(Near(rt.ScreenRect(), Rect(10, 20, 960, 740)));
    EXPECT_EQ(rt.offsetMin(), Vector2(10, 20));
    EXPECT_EQ(rt.offsetMax(), Vector2(-30, -40));

    rt.SetAnchorMax({0.5f, 1});
    // The anchors now span half the parent, 500 pixels, so a width of 300 is stored as a sizeDelta
    // of 300 - 500 = -200.
    rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    EXPECT_FLOAT_EQ(rt.rect().width, 300);
    EXPECT_FLOAT_EQ(rt.sizeDelta().x, -200);

    rt.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 50);
    EXPECT_FLOAT_EQ(rt.ScreenRect().yMin(), 740);
    EXPECT_FLOAT_EQ(rt.ScreenRect().yMax(), 790);
    rt.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 0, 100);
    EXPECT_TRUE(Near(rt.ScreenRect(), Rect(900, 740, 100, 50)));
}

TEST_F(RectTransformTest, NestedRectanglesFollowTheirParentAndItsTransform) {
    RectTransform& panel = Make("Panel", canvas());
    panel.SetAnchorMin({0, 0});
    panel.SetAnchorMax({1, 1});
    panel.SetSizeDelta({-200, -200});
    RectTransform& inner = Make("Inner", panel);
    inner.SetAnchorMin({0.25f, 0.25f});
    inner.SetAnchorMax({0.75f, 0.75f});
    inner.SetSizeDelta({0, 0});
    EXPECT_TRUE(Near(inner.ScreenRect(), Rect(300, 250, 400, 300)));

    panel.SetSizeDelta({-400, -400});  // 600 x 400 at (200, 200)
    EXPECT_TRUE(Near(inner.ScreenRect(), Rect(350, 300, 300, 200)));

    // Scale and position of the parent carry the child along.
    RectTransform& box = Make("Box", canvas());
    RectTransform& corner = Make("Corner", box);
    corner.SetAnchorMin({1, 1});
    corner.SetAnchorMax({1, 1});
    corner.SetPivot({1, 1});
    corner.SetSizeDelta({10, 10});
    // Scaling works about the pivot: the box, 100 x 100 by default, grows around its centre at
    // (500, 400) to span 400 to 600 across and 300 to 500 up.
    box.SetLocalScale({2, 2, 1});
    EXPECT_TRUE(Near(box.ScreenRect(), Rect(400, 300, 200, 200)));
    EXPECT_TRUE(Near(corner.ScreenRect(), Rect(580, 480, 20, 20)));
    box.SetPosition({600, 400, 0});
    EXPECT_EQ(box.anchoredPosition(), Vector2(100, 0));
    EXPECT_TRUE(Near(corner.ScreenRect(), Rect(680, 480, 20, 20)));
    Vector2 local;
    // The corner's pivot is its top right, now at (700, 500). The point lies 10 pixels inside on
    // both axes, and dividing by the inherited scale of 2 gives (-5, -5).
    ASSERT_TRUE(corner.ScreenPointToLocalPoint({690, 490}, local));
    EXPECT_EQ(local, Vector2(-5, -5));
    EXPECT_TRUE(corner.ContainsScreenPoint({690, 490}));
    EXPECT_FALSE(corner.ContainsScreenPoint({679, 490}));
}

TEST_F(RectTransformTest, ReparentingKeepsAnchoredValuesOrTheWorldRectangle) {
    RectTransform& left = Make("Left", canvas());
    left.SetAnchorMin({0, 0});
    left.SetAnchorMax({0.5f, 1});
    left.SetSizeDelta({0, 0});
    RectTransform& right = Make("Right", canvas());
    right.SetAnchorMin({0.5f, 0});
    right.SetAnchorMax({1, 1});
    right.SetSizeDelta({0, 0});
    RectTransform& item = Make("Item", left);
    EXPECT_TRUE(Near(item.ScreenRect(), Rect(200, 350, 100, 100)));

    // With false the layout values stay and the rectangle moves, to the centre of the right half
    // at x = 750. With true, further down, the rectangle stays and the values give way: a centre
    // of 750 measured from the left half's centre at 250 makes an anchoredPosition of 500.
    item.SetParent(&right, false);
    EXPECT_EQ(item.anchoredPosition(), Vector2(0, 0));
    EXPECT_TRUE(Near(item.ScreenRect(), Rect(700, 350, 100, 100)));

    item.SetParent(&left, true);
    EXPECT_TRUE(Near(item.ScreenRect(), Rect(700, 350, 100, 100)));
    EXPECT_EQ(item.anchoredPosition(), Vector2(500, 0));
}

TEST_F(RectTransformTest, InstantiateCopiesRectangles) {
    RectTransform& row = Make("Row", canvas());
    row.SetAnchorMin({0, 1});
    row.SetAnchorMax({1, 1});
    row.SetPivot({0.5f, 1});
    row.SetSizeDelta({-20, 80});
    row.SetAnchoredPosition({0, -10});
    RectTransform& label = Make("Label", row);
    label.SetAnchorMin({0, 0});
    label.SetAnchorMax({1, 1});
    label.SetSizeDelta({-10, -10});

    GameObject& copy = GameObject::Instantiate(row.gameObject(), &canvas());
    auto* copyRow = AsRectTransform(copy.transform());
    ASSERT_NE(copyRow, nullptr);
    EXPECT_TRUE(Near(copyRow->ScreenRect(), row.ScreenRect()));
    auto* copyLabel = AsRectTransform(copyRow->GetChild(0));
    ASSERT_NE(copyLabel, nullptr);
    EXPECT_TRUE(Near(copyLabel->ScreenRect(), Rect(15, 715, 970, 70)));

    // The copied row drops by 90 pixels, from -10 to -100, and takes its label from 715 to 625.
    // The first label staying at 715 shows that the copied child hangs under the copied row.
    copyRow->SetAnchoredPosition({0, -100});
    EXPECT_TRUE(Near(copyLabel->ScreenRect(), Rect(15, 625, 970, 70)));
    EXPECT_TRUE(Near(label.ScreenRect(), Rect(15, 715, 970, 70))) << "the original stays";
}
