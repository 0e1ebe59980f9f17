/*
 * Runs one complete drag through a ScrollRectNested inside a recording outer view, once for each
 * row of a table. The begin step weighs the first movement against the axes the inner view scrolls
 * and settles who gets the drag. The outer view's call log and the inner view's own state then
 * show where the later steps went.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/gui/rect_transform.h"
#include "support/engine_fixture.h"
#include "ui/scroll/scroll_rect_nested.h"

using namespace engine;

namespace {
// An outer view that records the drag calls it is handed.
class RecordingScroll : public ScrollRect {
public:
    std::vector<std::string> calls;
    void OnInitializePotentialDrag(PointerEventData&) override { calls.push_back("init"); }
    void OnBeginDrag(PointerEventData&) override { calls.push_back("begin"); }
    void OnDrag(PointerEventData&) override { calls.push_back("drag"); }
    void OnEndDrag(PointerEventData&) override { calls.push_back("end"); }
};

struct RouteCase {
    const char* name;
    bool horizontal, vertical;
    Vector2 firstMove;
    bool hasParent;
    bool toParent;
};

class NestedScrollRouting : public testing_support::EngineTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(NestedScrollRouting, TheFirstMovementDecidesForTheWholeDrag) {
    const RouteCase& c = GetParam();
    GameObject& outerObject = CreateUIObject("Outer");
    auto& outer = outerObject.AddComponent<RecordingScroll>();
    GameObject& view = CreateUIObject("Inner", &outerObject.transform());
    AsRectTransform(view.transform())->SetSizeDelta({100, 100});
    auto& nested = view.AddComponent<ScrollRectNested>();
    nested.content = AsRectTransform(CreateUIObject("Content", &view.transform()).transform());
    AsRectTransform(nested.content->transform())->SetSizeDelta({400, 400});
    nested.horizontal = c.horizontal;
    nested.vertical = c.vertical;
    nested.movementType = ScrollRect::MovementType::Unrestricted;
    if (c.hasParent) {
        nested.SetParentScrollRect(&outer);
        EXPECT_EQ(outer.calls, std::vector<std::string>{"init"}) << "stops the outer motion";
        outer.calls.clear();
    }
    PointerEventData e;
    e.position = {50, 50};
    e.pressPosition = e.position;
    nested.OnInitializePotentialDrag(e);
    e.delta = c.firstMove;
    e.position += c.firstMove;
    nested.OnBeginDrag(e);
    EXPECT_EQ(nested.routeToParent(), c.toParent);
    // The drag then turns to the other axis; the routing holds.
    e.delta = {c.firstMove.y, c.firstMove.x};
    // In the first row {1, 5} becomes {5, 1}, which on its own would belong to the inner view, so
    // a choice made afresh at each step would show up here.
    e.position += e.delta;
    nested.OnDrag(e);
    EXPECT_EQ(nested.isDragging(), !c.toParent) << "a handed-on drag never scrolls this view";
    nested.OnEndDrag(e);
    EXPECT_FALSE(nested.routeToParent());
    std::vector<std::string> expected;
    // The initial press reaches the outer view whichever way the drag goes, because the direction
    // is not known yet; the other calls depend on the routing.
    if (c.hasParent) expected.push_back("init");
    if (c.hasParent && c.toParent) expected.insert(expected.end(), {"begin", "drag", "end"});
    EXPECT_EQ(outer.calls, expected);
}

// The longer axis of the move picks the flag to look at: {1, 5} is mostly vertical and vertical is
// off, so it goes outward, while {5, 1} stays. Equal lengths such as {4, 4} or {3, -3} stay
// inside, even with both flags off. Without an outer view the drag is still marked as handed on
// and moves nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, NestedScrollRouting,
    ::testing::Values(RouteCase{"HorizontalListVerticalMove", true, false, {1, 5}, true, true},
                      RouteCase{"HorizontalListHorizontalMove", true, false, {5, 1}, true, false},
                      RouteCase{"HorizontalListDiagonal", true, false, {4, 4}, true, false},
                      RouteCase{"BothAxes", true, true, {0, 9}, true, false},
                      RouteCase{"NeitherAxis", false, false, {9, 0}, true, true},
                      RouteCase{"NeitherAxisDiagonal", false, false, {3, -3}, true, false},
                      RouteCase{"NoOuterView", true, false, {1, 5}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace
