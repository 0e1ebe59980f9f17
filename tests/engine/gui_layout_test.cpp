/*
 * Lays out small trees of UI objects and compares the resulting screen rectangles, text lines and
 * reported sizes with values worked out by hand. Most group and grid tests build a box, give it
 * children and force a rebuild, so they can read the result at once; the fitter tests run a frame
 * instead, to check that changes are picked up without an explicit call. Screen coordinates start
 * at the lower left with y going up, so a child placed at the top of its box has the largest y.
 * The fixture fixes the global screen size at 1000 x 800 and restores it afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/gui/canvas.h"
#include "engine/gui/content_size_fitter.h"
#include "engine/gui/grid_layout_group.h"
#include "engine/gui/layout_element.h"
#include "engine/gui/layout_group.h"
#include "engine/gui/layout_rebuilder.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/text.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {
class LayoutTest : public testing_support::EngineTest {
protected:
    // The old screen values are read in the initialiser list, before Configure replaces them. The
    // canvas then fills 1000 x 800, which the full-width expectations below rely on.
    LayoutTest() : savedWidth_(Screen::width()), savedHeight_(Screen::height()), savedDpi_(Screen::dpi()) {
        Screen::Configure(1000, 800, 160);
        canvasObject_ = &CreateUIObject("Canvas");
        canvasObject_->AddComponent<Canvas>();
    }
    ~LayoutTest() override { Screen::Configure(savedWidth_, savedHeight_, savedDpi_); }

    RectTransform& canvas() { return *AsRectTransform(canvasObject_->transform()); }
    // A rectangle with its lower left corner at the screen origin.
    RectTransform& Box(const std::string& name, Vector2 size) {
        auto& rt = *AsRectTransform(CreateUIObject(name, &canvas()).transform());
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({0, 0});
        rt.SetPivot({0, 0});
        rt.SetSizeDelta(size);
        return rt;
    }
    // A negative value means the element states no wish for that size, so the defaults leave
    // minimum and flexible sizes out of the layout. Width and height are set apart from each
    // other: a row can fix its height and leave its width open.
    RectTransform& Child(RectTransform& parent, const std::string& name, Vector2 preferred,
                         Vector2 min = {-1, -1}, Vector2 flexible = {-1, -1}) {
        GameObject& go = CreateUIObject(name, &parent);
        auto& e = go.AddComponent<LayoutElement>();
        e.SetPreferredWidth(preferred.x);
        e.SetPreferredHeight(preferred.y);
        e.SetMinWidth(min.x);
        e.SetMinHeight(min.y);
        e.SetFlexibleWidth(flexible.x);
        e.SetFlexibleHeight(flexible.y);
        return *AsRectTransform(go.transform());
    }

    int savedWidth_, savedHeight_;
    float savedDpi_;
    GameObject* canvasObject_ = nullptr;
};

::testing::AssertionResult Near(const Rect& actual, const Rect& expected) {
    auto close = [](float a, float b) { return std::abs(a - b) < 1e-2f; };
    if (close(actual.x, expected.x) && close(actual.y, expected.y) && close(actual.width, expected.width) &&
        close(actual.height, expected.height))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << actual.x << ", " << actual.y << ", " << actual.width << ", " << actual.height
           << "), want (" << expected.x << ", " << expected.y << ", " << expected.width << ", "
           << expected.height << ")";
}
}  // namespace

TEST_F(LayoutTest, VerticalGroupArrangesChildren) {
    struct Case {
        const char* name;
        std::function<void(VerticalLayoutGroup&)> setup;
        std::vector<Rect> expected;
    };
    // The starting point of each case: children keep their preferred sizes unless the case turns
    // expansion back on.
    auto base = [](VerticalLayoutGroup& g) {
        g.SetChildForceExpandWidth(false);
        g.SetChildForceExpandHeight(false);
    };
    // The box is 200 x 400 and the children's preferred heights are 50, 100 and 50. In the first
    // case they stack down from 400, which puts their lower edges at 350, 250 and 200.
    const std::vector<Case> cases = {
        {"preferred sizes from the top left", base, {{0, 350, 80, 50}, {0, 250, 120, 100}, {0, 200, 60, 50}}},
        {"force expand shares the spare room",
         [&](VerticalLayoutGroup& g) {
             base(g);
             g.SetChildForceExpandWidth(true);
             // The children need 200 of the 400, and the spare 200 is split in three: 50 + 66.667
             // = 116.667 for a, whose lower edge is then at 400 - 116.667 = 283.333.
             g.SetChildForceExpandHeight(true);
         },
         {{0, 283.333f, 200, 116.667f}, {0, 116.667f, 200, 166.667f}, {0, 0, 200, 116.667f}}},
        {"padding, spacing, centred",
         [&](VerticalLayoutGroup& g) {
             base(g);
             // The order is left, right, top, bottom. The inner width is 200 - 10 - 20 = 170, so a
             // starts at 10 + (170 - 80) / 2 = 55. The inner height is 330 and the stack is 210
             // with its spacing, so it starts 30 + 60 = 90 below the top, at 310, and a's lower
             // edge is at 260.
             g.SetPadding({10, 20, 30, 40});
             g.SetSpacing(5);
             g.SetChildAlignment(TextAnchor::MiddleCenter);
         },
         {{55, 260, 80, 50}, {35, 155, 120, 100}, {65, 100, 60, 50}}},
        {"reversed from the lower right",
         [&](VerticalLayoutGroup& g) {
             base(g);
             // Reversal puts c at the top and a at the bottom. The stack of 200 rests on the lower
             // edge, so a is at 0, b at 50 and c at 150, and each child touches the right edge, as
             // 200 - 80 = 120 does for a.
             g.SetReverseArrangement(true);
             g.SetChildAlignment(TextAnchor::LowerRight);
         },
         {{120, 0, 80, 50}, {80, 50, 120, 100}, {140, 150, 60, 50}}},
        {"sizes left to the children",
         [&](VerticalLayoutGroup& g) {
             base(g);
             // The group now just places the children. They keep the 100 x 100 they were created
             // with, and their preferred sizes have no effect.
             g.SetChildControlWidth(false);
             g.SetChildControlHeight(false);
         },
         {{0, 300, 100, 100}, {0, 200, 100, 100}, {0, 100, 100, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform& box = Box(c.name, {200, 400});
        auto& group = box.gameObject().AddComponent<VerticalLayoutGroup>();
        c.setup(group);
        std::vector<RectTransform*> children = {&Child(box, "a", {80, 50}, {-1, 20}),
                                                &Child(box, "b", {120, 100}, {-1, 20}),
                                                &Child(box, "c", {60, 50}, {-1, 20})};
        // Lays the box out now, without waiting for a frame, so the rectangles can be read on the
        // next line.
        LayoutRebuilder::ForceRebuildLayoutImmediate(box);
        for (size_t i = 0; i < children.size(); ++i)
            EXPECT_TRUE(Near(children[i]->ScreenRect(), c.expected[i])) << i;
        box.gameObject().SetActive(false);
    }
}

TEST_F(LayoutTest, HorizontalGroupGivesSpareRoomToFlexibleChildren) {
    RectTransform& box = Box("Row", {300, 50});
    auto& group = box.gameObject().AddComponent<HorizontalLayoutGroup>();
    group.SetChildForceExpandWidth(false);
    group.SetChildForceExpandHeight(false);
    RectTransform& a = Child(box, "a", {50, 30});
    // The one child with a flexible width. The row is 300 wide and the preferred widths add up to
    // 150, so the other 150 all goes to b: 50 + 150 = 200.
    RectTransform& b = Child(box, "b", {50, 30}, {-1, -1}, {1, -1});
    RectTransform& c = Child(box, "c", {50, 30});
    LayoutRebuilder::ForceRebuildLayoutImmediate(box);
    EXPECT_TRUE(Near(a.ScreenRect(), Rect(0, 20, 50, 30)));
    EXPECT_TRUE(Near(b.ScreenRect(), Rect(50, 20, 200, 30)));
    EXPECT_TRUE(Near(c.ScreenRect(), Rect(250, 20, 50, 30)));
    EXPECT_FLOAT_EQ(group.preferredWidth(), 150);
    EXPECT_FLOAT_EQ(group.flexibleWidth(), 1);

    // Ignored and inactive children take no place.
    b.gameObject().GetComponent<LayoutElement>()->SetIgnoreLayout(true);
    c.gameObject().SetActive(false);
    RectTransform& d = Child(box, "d", {70, 30});
    LayoutRebuilder::ForceRebuildLayoutImmediate(box);
    // d follows directly after a, at 50, as if b and c were not there. It stays at its preferred
    // 70, since no remaining child is flexible and expansion is off.
    EXPECT_TRUE(Near(d.ScreenRect(), Rect(50, 20, 70, 30)));
}

TEST_F(LayoutTest, GridFillsCellsFromTheStartCorner) {
    RectTransform& box = Box("Grid", {350, 400});
    auto& grid = box.gameObject().AddComponent<GridLayoutGroup>();
    grid.SetCellSize({100, 50});
    grid.SetSpacing({10, 10});
    std::vector<RectTransform*> cells;
    // The cells need no layout element, because the grid gives each of them its own cell size.
    for (int i = 0; i < 5; ++i)
        cells.push_back(AsRectTransform(CreateUIObject("cell" + std::to_string(i), &box).transform()));

    // Three columns take 3 * 100 + 2 * 10 = 320 of the 350, and a fourth would not fit, so the
    // five cells fill two rows.
    LayoutRebuilder::ForceRebuildLayoutImmediate(box);
    const std::vector<Rect> flexible = {
        {0, 350, 100, 50}, {110, 350, 100, 50}, {220, 350, 100, 50}, {0, 290, 100, 50}, {110, 290, 100, 50}};
    for (size_t i = 0; i < cells.size(); ++i) EXPECT_TRUE(Near(cells[i]->ScreenRect(), flexible[i])) << i;
    EXPECT_FLOAT_EQ(grid.preferredWidth(), 320);  // ceil(sqrt(5)) columns
    EXPECT_FLOAT_EQ(grid.minHeight(), 110);       // the two rows that fit the width

    grid.SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid.SetConstraintCount(2);
    // The start corner sets where the first cell goes and in which direction filling runs; the
    // alignment below sets where the block of cells sits in the box. Two columns are 210 wide, so
    // they start at 350 - 210 = 140, and the rows climb from 0 in steps of 60.
    grid.SetStartCorner(GridLayoutGroup::Corner::LowerRight);
    grid.SetChildAlignment(TextAnchor::LowerRight);
    LayoutRebuilder::ForceRebuildLayoutImmediate(box);
    const std::vector<Rect> fixed = {
        {250, 0, 100, 50}, {140, 0, 100, 50}, {250, 60, 100, 50}, {140, 60, 100, 50}, {250, 120, 100, 50}};
    for (size_t i = 0; i < cells.size(); ++i) EXPECT_TRUE(Near(cells[i]->ScreenRect(), fixed[i])) << i;
}

TEST_F(LayoutTest, FitterAndGroupRelayoutInLateUpdateWhenChildrenChange) {
    RectTransform& content = *AsRectTransform(CreateUIObject("Content", &canvas()).transform());
    content.SetAnchorMin({0, 1});
    content.SetAnchorMax({1, 1});
    // With the pivot on the top edge, a change of height moves the lower edge and the top stays at
    // 800.
    content.SetPivot({0.5f, 1});
    content.SetSizeDelta({0, 0});
    auto& group = content.gameObject().AddComponent<VerticalLayoutGroup>();
    group.SetSpacing(10);
    group.SetChildForceExpandHeight(false);
    content.gameObject().AddComponent<ContentSizeFitter>().SetVerticalFit(
        ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < 3; ++i) Child(content, "row" + std::to_string(i), {-1, 40});
    Frames(1);
    // Three rows of 40 and two gaps of 10 make 140, so the lower edge is at 800 - 140 = 660. A
    // fourth row adds 50, which gives 190 and 610.
    EXPECT_TRUE(Near(content.ScreenRect(), Rect(0, 660, 1000, 140)));

    RectTransform& added = Child(content, "row3", {-1, 40});
    Frames(1);
    EXPECT_TRUE(Near(content.ScreenRect(), Rect(0, 610, 1000, 190)));
    EXPECT_TRUE(Near(added.ScreenRect(), Rect(0, 610, 1000, 40)));

    content.GetChild(0)->gameObject().SetActive(false);
    Frames(1);
    EXPECT_TRUE(Near(content.ScreenRect(), Rect(0, 660, 1000, 140)));
    // The inactive row is still child 0, so child 1 is the first one laid out and moves up to the
    // top: 800 - 40 = 760.
    EXPECT_TRUE(Near(AsRectTransform(content.GetChild(1))->ScreenRect(), Rect(0, 760, 1000, 40)));
}

TEST_F(LayoutTest, TextWrapsWordsAndReportsItsSizes) {
    auto& text = CreateUIObject("Label", &canvas()).AddComponent<Text>();
    text.SetFontSize(10);  // 5 px per character, 12 px per line
    struct Case {
        const char* text;
        std::vector<std::string> lines;
        std::vector<int> starts;
    };
    // A width of 50 holds ten characters. A break at a space drops that space, so the next line
    // starts one further on; a word longer than the line is cut at ten. An empty line keeps its
    // own entry. In the last case the second line starts at 6 although é takes two bytes: starts
    // count characters, not bytes.
    const std::vector<Case> cases = {
        {"hello world", {"hello", "world"}, {0, 6}},
        {"abcdefghijklmnop", {"abcdefghij", "klmnop"}, {0, 10}},
        {"abcdefghij klm", {"abcdefghij", "klm"}, {0, 11}},
        {"a b c d e f g h i j k", {"a b c d e", "f g h i j", "k"}, {0, 10, 20}},
        {"one\n\ntwo", {"one", "", "two"}, {0, 4, 5}},
        {"h\xC3\xA9llo w\xC3\xB6rld", {"h\xC3\xA9llo", "w\xC3\xB6rld"}, {0, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        text.SetText(c.text);
        auto lines = text.LayoutLines(50);
        std::vector<std::string> got;
        std::vector<int> starts;
        for (const auto& l : lines) {
            got.push_back(l.text);
            starts.push_back(l.startCharIdx);
        }
        EXPECT_EQ(got, c.lines);
        EXPECT_EQ(starts, c.starts);
    }

    text.SetText("hello world");
    auto* rt = text.rectTransform();
    rt->SetSizeDelta({50, 100});
    text.alignment = TextAnchor::MiddleCenter;
    auto lines = text.GetLines();
    ASSERT_EQ(lines.size(), 2u);
    // Positions are relative to the middle of the rectangle. Two lines are 24 high, so they start
    // 12 above it, and a line of 25 px starts 12.5 to its left.
    EXPECT_EQ(lines[0].topLeft, Vector2(-12.5f, 12));
    EXPECT_EQ(lines[1].topLeft, Vector2(-12.5f, 0));
    // The preferred width is that of the text without wrapping, 11 * 5 = 55, whereas the preferred
    // height follows the present width of 50, where it takes two lines.
    EXPECT_FLOAT_EQ(text.preferredWidth(), 55);
    EXPECT_FLOAT_EQ(text.preferredHeight(), 24);

    // A fitter sizes the text to one line, and follows a new text in the next frame.
    auto& fitter = text.gameObject().AddComponent<ContentSizeFitter>();
    fitter.SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    fitter.SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    Frames(1);
    // The height must be worked out after the new width is in place. At 55 the text fits one line
    // of 12; at the old width of 50 it would have come out as 24.
    EXPECT_EQ(rt->rect().size(), Vector2(55, 12));
    text.SetText("hello\nbig world");
    Frames(1);
    // The longest line, "big world", has nine characters, hence 45, and the line break makes two
    // lines.
    EXPECT_EQ(rt->rect().size(), Vector2(45, 24));
}

// A label with the ellipsis shows the lines its rectangle holds, the last one cut to end in "…";
// one that fits is left whole.
TEST_F(LayoutTest, EllipsisShortensALabelToItsRectangle) {
    auto& text = CreateUIObject("Label", &canvas()).AddComponent<Text>();
    text.SetFontSize(10);  // 5 px per character, 12 px per line
    text.ellipsis = true;
    struct Case {
        const char* text;
        Vector2 size;
        std::vector<std::string> lines;
    };
    // The ellipsis takes up one character. "Upload a" has eight, so it is added without a cut,
    // while a full line of ten loses its last letter to make room. A height of 5 is less than one
    // line and still shows one.
    const std::vector<Case> cases = {
        {"Upload a sticker", {50, 12}, {"Upload a\u2026"}},
        {"Upload a sticker", {50, 30}, {"Upload a", "sticker"}},
        {"a b c d e f g h i j k", {50, 24}, {"a b c d e", "f g h i j\u2026"}},
        {"abcdefghijklmnop", {50, 5}, {"abcdefghi\u2026"}},
        {"Save", {50, 12}, {"Save"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        text.SetText(c.text);
        text.rectTransform()->SetSizeDelta(c.size);
        std::vector<std::string> got;
        for (const auto& line : text.GetLines()) got.push_back(line.text);
        EXPECT_EQ(got, c.lines);
    }
}
