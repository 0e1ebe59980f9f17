/*
 * Checks the parts that show long lists in grids: two scrolling grids that raise a notice near the
 * end of the list, the components that derive cell size and spacing, and the page buttons. The
 * tests share a canvas and helpers that build a scroll view and a cell template. A typical test
 * sets an item count, moves the content or presses a button, and compares what the callbacks
 * recorded. Components get one frame to start before use, and a scroll takes effect only in the
 * frame that follows it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/gui/canvas.h"
#include "engine/gui/grid_layout_group.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "support/engine_fixture.h"
#include "ui/grids/cell_size_calculator.h"
#include "ui/grids/new_pullable_grid_controller.h"
#include "ui/grids/pagination_controller.h"
#include "ui/grids/poolable_grid.h"

using namespace engine;

namespace {
class PagedGridTest : public testing_support::EngineTest {
protected:
    PagedGridTest() {
        canvas_ = &CreateUIObject("Canvas");
        canvas_->AddComponent<Canvas>();
    }
    // A vertical scroll view of the given size whose content spans its width from the top.
    ScrollRect& View(Vector2 size) {
        GameObject& view = CreateUIObject("View", &canvas_->transform());
        AsRectTransform(view.transform())->SetSizeDelta(size);
        auto& scroll = view.AddComponent<ScrollRect>();
        scroll.horizontal = false;
        // Inertia is off and movement is unrestricted, so the content stays exactly where a test
        // puts it, even past either end.
        scroll.inertia = false;
        scroll.movementType = ScrollRect::MovementType::Unrestricted;
        auto* content = AsRectTransform(CreateUIObject("Content", &view.transform()).transform());
        // The anchors span the view's top edge, so a size delta of 0 means the full width. With
        // the pivot at the top, a positive y moves the content up, which scrolls down the list.
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 0});
        scroll.content = content;
        return scroll;
    }
    PoolableElement& CellTemplate() {
        GameObject& cell = CreateUIObject("Cell", &canvas_->transform());
        auto& element = cell.AddComponent<PoolableElement>();
        // Switched off so that the template itself is not seen as a cell on the canvas.
        cell.SetActive(false);
        return element;
    }
    GameObject* canvas_ = nullptr;
};

// The item count given to Init, the indexes then bound in that order, and how often the end notice
// is expected.
struct EndCase {
    int loaded;
    std::vector<int> bound;
    int notices;
};

class AdapterEndNotice : public PagedGridTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(AdapterEndNotice, FiresOnceForOneOfTheLastThreeCells) {
    auto& adapter = CreateUIObject("Adapter").AddComponent<NewPullableGridController>();
    int notices = 0, fills = 0;
    adapter.onEndListReached.Add([&] { ++notices; });
    adapter.OnFill.Add([&](int, PoolableElement*) { ++fills; });
    adapter.Init(GetParam().loaded);
    // A null cell is enough here, since no grid is attached. Every binding raises OnFill, even
    // with nothing loaded, which is why the fill count equals the number of indexes.
    for (int index : GetParam().bound) adapter.cellSetup(index, nullptr);
    EXPECT_EQ(notices, GetParam().notices);
    EXPECT_EQ(fills, static_cast<int>(GetParam().bound.size()));
}

// The notice starts at index loaded - 3. With 10 items, 0 to 6 raise nothing and 7 does; with 3
// items, index 0 already counts. Binding 9, 8, 7, 9 still gives one notice, and an empty list
// gives none.
INSTANTIATE_TEST_SUITE_P(Cases, AdapterEndNotice,
                         ::testing::Values(EndCase{10, {0, 1, 2, 3, 4, 5, 6}, 0}, EndCase{10, {7}, 1},
                                           EndCase{10, {9, 8, 7, 9}, 1}, EndCase{1, {0}, 1},
                                           EndCase{2, {0, 1}, 1}, EndCase{3, {0}, 1}, EndCase{0, {0, 1}, 0}));

TEST_F(PagedGridTest, TheNoticeStaysSpentUntilTheListGrowsAndTheGridBindsThroughTheAdapter) {
    // Three columns of 100 fill the 300 px width and two rows fill the 200 px height, so exactly
    // six cells are in view.
    ScrollRect& scroll = View({300, 200});
    auto& layout = scroll.content->gameObject().AddComponent<GridLayoutGroup>();
    layout.SetCellSize({100, 100});
    layout.SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    layout.SetConstraintCount(3);
    auto& grid = scroll.gameObject().AddComponent<NewPooledScrollView>();
    grid.gridLayout = &layout;
    grid.cellTemplate = &CellTemplate().gameObject();
    auto& adapter = scroll.gameObject().AddComponent<NewPullableGridController>();
    adapter.Grid = &grid;
    std::vector<int> filled;
    int notices = 0;
    adapter.OnFill.Add([&](int i, PoolableElement* cell) {
        // Counts only the cells that the grid supplies, not the direct calls below that pass null.
        if (cell) filled.push_back(i);
    });
    adapter.onEndListReached.Add([&] { ++notices; });
    Frames(1);

    adapter.Init(6);  // all six fit: the notice comes with the reload, once
    EXPECT_EQ(filled.size(), 6u);
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(adapter.endEventSent()) << "a notice raised while reloading stays spent";
    adapter.cellSetup(5, nullptr);
    EXPECT_EQ(notices, 1) << "a failed page request leaves the notice spent";

    // Growing the list arms the notice again at once, before any frame has run. The next notice
    // then has to wait until cells near the new end are bound.
    adapter.ExtendPool(30);
    EXPECT_FALSE(adapter.endEventSent());
    Frames(1);
    EXPECT_EQ(notices, 1) << "cells near the top only";
    scroll.content->SetAnchoredPosition({0, 3300});
    Frames(1);
    EXPECT_EQ(notices, 2);
}

TEST_F(PagedGridTest, CellSizesFollowTheColumnsOrRowsAndBadSettingsAreSkipped) {
    struct Case {
        GridLayoutGroup::Constraint constraint;
        Vector2 rect;
        float aspect;
        Vector2 expected;
    };
    // With three columns, 330 less two gaps of 15 leaves 300, so a cell is 100 wide. The aspect is
    // width over height: 2 makes the height 50. With fixed rows the height is 100 and an aspect of
    // 0.5 makes the width 50. A zero aspect or a zero width leaves the size alone.
    for (const Case& c : {Case{GridLayoutGroup::Constraint::FixedColumnCount, {330, 500}, 1, {100, 100}},
                          Case{GridLayoutGroup::Constraint::FixedColumnCount, {330, 500}, 2, {100, 50}},
                          Case{GridLayoutGroup::Constraint::FixedRowCount, {500, 330}, 0.5f, {50, 100}},
                          Case{GridLayoutGroup::Constraint::FixedColumnCount, {330, 500}, 0, {7, 7}},
                          Case{GridLayoutGroup::Constraint::FixedColumnCount, {0, 500}, 1, {7, 7}}}) {
        GameObject& go = CreateUIObject("Grid", &canvas_->transform());  // no grandparent: an empty name
        AsRectTransform(go.transform())->SetSizeDelta(c.rect);
        auto& layout = go.AddComponent<GridLayoutGroup>();
        layout.SetConstraint(c.constraint);
        layout.SetConstraintCount(3);
        layout.SetSpacing({15, 15});
        // A size that none of the valid cases produces, so finding it afterwards proves that the
        // component skipped the layout.
        layout.SetCellSize({7, 7});
        go.AddComponent<CellSizeCalculator>().aspect = c.aspect;
        Frames(1);
        EXPECT_EQ(layout.cellSize(), c.expected) << c.aspect << " " << c.rect.x;
    }
    GameObject& spaced = CreateUIObject("Spaced", &canvas_->transform());
    AsRectTransform(spaced.transform())->SetSizeDelta({200, 100});
    auto& layout = spaced.AddComponent<GridLayoutGroup>();
    // Each share is taken from its own side: 0.1 of 200 and 0.2 of 100 are both 20. Swapping the
    // sides would give 10 and 40.
    spaced.AddComponent<GridSpacing>().spacingPercentage = {0.1f, 0.2f};
    Frames(1);
    EXPECT_EQ(layout.spacing(), Vector2(20, 20));
}

TEST_F(PagedGridTest, PaginationShowsPagesWithinTheCount) {
    auto& bar = CreateUIObject("Bar", &canvas_->transform()).AddComponent<PaginationController>();
    auto& next = CreateUIObject("Next", &bar.transform()).AddComponent<Button>();
    auto& prev = CreateUIObject("Prev", &bar.transform()).AddComponent<Button>();
    // The buttons are assigned before the first frame, so they are in place when the controller
    // starts.
    bar.nextPageButton = &next;
    bar.prevPageButton = &prev;
    std::vector<int> raised;
    bar.OnChangePage.Add([&](int p) { raised.push_back(p); });
    Frames(1);
    // A page below 1 is raised to 1. That is the first of 3 pages, so only the next button shows.
    bar.ShowPage(-2, 3);
    EXPECT_EQ(bar.currentPage, 1);
    EXPECT_EQ(raised, std::vector<int>{1}) << "the page shown";
    EXPECT_TRUE(next.gameObject().activeSelf());
    EXPECT_FALSE(prev.gameObject().activeSelf());
    // Two clicks go from page 1 to 3, the last page, where the next button hides and the previous
    // one shows.
    next.onClick.Raise();
    next.onClick.Raise();
    EXPECT_EQ(bar.currentPage, 3);
    EXPECT_FALSE(next.gameObject().activeSelf());
    EXPECT_TRUE(prev.gameObject().activeSelf());
    bar.ShowPage(5, 4);
    EXPECT_EQ(bar.pages, 3) << "a page past the count changes nothing, not even the count";
    bar.ShowPage(3, 3);
    EXPECT_EQ(raised, (std::vector<int>{1, 2, 3})) << "the page already shown raises nothing";
}

// Three columns, 300 wide: cells 100 x 100 in a 300 x 200 view, one buffer row each side: a pool
// of 3 x (1 + 2 + 1) cells.
class RecyclingGridTest : public PagedGridTest {
protected:
    // The base fixture is constructed first, so its canvas exists when the view is created here.
    // The prefab and both listeners are set before the frame in which the grid starts.
    RecyclingGridTest() : scroll_(View({300, 200})) {
        grid_ = &scroll_.gameObject().AddComponent<PoolableGrid>();
        grid_->poolElementPrefab = &CellTemplate();
        grid_->OnFill.Add([this](int i, PoolableElement*) { filled_.push_back(i); });
        grid_->onEndListReached.Add([this] { ++ends_; });
        Frames(1);
    }
    void ScrollTo(float y) {
        scroll_.content->SetAnchoredPosition({0, y});
        Frames(1);
    }
    // Each filled slot shows in exactly one active cell.
    void ExpectOneCellPerSlot() {
        std::vector<int> seen;
        // Switched-off cells are spares and are left out. Sorting puts equal slots side by side,
        // so finding no equal neighbours means that no slot is shown twice.
        for (const auto& cell : grid_->poolElements())
            if (cell->gameObject().activeSelf()) seen.push_back(grid_->SlotOf(*cell));
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
    }
    ScrollRect& scroll_;
    PoolableGrid* grid_ = nullptr;
    std::vector<int> filled_;
    int ends_ = 0;
};

// The row count does not drop below one, so the content keeps the height of one row. The full pool
// of 12 is made all the same, and the end is reported although nothing was filled.
TEST_F(RecyclingGridTest, AnEmptyGridHasOneRowNoCellsAndEndsAtOnce) {
    grid_->Init(0);
    EXPECT_EQ(grid_->currentLinesCount(), 1);
    EXPECT_EQ(scroll_.content->rect().height, 100);
    EXPECT_EQ(grid_->poolCount(), 12);
    EXPECT_TRUE(filled_.empty());
    EXPECT_EQ(ends_, 1);
}

// 30 items in threes make 10 rows, or 1000 px. The first fill covers the whole pool, rows 0 to 3.
// At 150 px two rows are reused, and indexes 12 to 17 are rows 4 and 5.
TEST_F(RecyclingGridTest, ScrollingMovesCellsByWholeRowsAndEndsAtTheLastIndex) {
    grid_->Init(30);
    EXPECT_EQ(scroll_.content->rect().height, 1000);
    EXPECT_EQ(filled_.size(), 12u);
    EXPECT_EQ(ends_, 0);
    filled_.clear();
    ScrollTo(60);
    EXPECT_TRUE(filled_.empty()) << "less than a row: no relayout";
    ScrollTo(150);
    EXPECT_EQ(filled_, (std::vector<int>{12, 13, 14, 15, 16, 17})) << "the rows down to the buffer row";
    ExpectOneCellPerSlot();
    // Goes down one row per frame to 750 px, just short of the 800 px at which the 200 px view
    // meets the end of the content.
    for (float y = 250; y <= 800; y += 100) ScrollTo(y);
    EXPECT_EQ(filled_.back(), 29);
    EXPECT_EQ(ends_, 1);
    ExpectOneCellPerSlot();
    filled_.clear();
    ScrollTo(600);
    EXPECT_FALSE(filled_.empty()) << "scrolling back up refills the rows above";
}

// Seven items take three rows, and the last holds index 6 with slots 7 and 8 free. Adding one item
// fills slot 7 alone and adds no row; adding none fills nothing.
TEST_F(RecyclingGridTest, ExtendingFillsOnlyTheFreeSlotsOfTheOldLastRow) {
    grid_->Init(7);
    filled_.clear();
    grid_->ExtendPool(1);
    EXPECT_EQ(filled_, std::vector<int>{7});
    grid_->ExtendPool(0);
    EXPECT_EQ(filled_, std::vector<int>{7});
    EXPECT_EQ(grid_->currentLinesCount(), 3);
}

TEST_F(RecyclingGridTest, AZeroRowHeightLaysNothingOut) {
    // Set before Init, because that is where the grid first lays out its cells.
    grid_->childAspect = 0;
    grid_->Init(5);
    EXPECT_TRUE(filled_.empty());
    ScrollTo(500);
    EXPECT_TRUE(filled_.empty());
}
}  // namespace
