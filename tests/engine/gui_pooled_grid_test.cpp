/*
 * Scrolls a pooled grid over a counting data source and checks which cells are shown, which
 * indices get bound and which cells are reused. The fixture wires up a scroll view, its content, a
 * fixed three-column layout, an inactive cell template and the source. Tests set the source's
 * count, reload or append, then move the content and run a frame so the grid can react. The source
 * logs its calls, and tests clear that log to look at one step alone.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/gui/canvas.h"
#include "engine/gui/grid_layout_group.h"
#include "engine/gui/pooled_grid.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/scroll_rect.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {
struct Source : IPooledGridDataSource {
    int count = 0;
    std::vector<int> set, repurposed;
    int cellCount() override { return count; }
    void SetCell(int index, PooledGridCell&) override { set.push_back(index); }
    // The cell still carries its old index when this is called, so the log tells which item lost
    // its cell.
    void WillRepurpose(PooledGridCell& cell) override { repurposed.push_back(cell.dataIndex); }
};

// A 300 x 200 view of three columns of 100 x 100 cells, one buffer row.
class PooledGridTest : public testing_support::EngineTest {
protected:
    PooledGridTest() {
        GameObject& canvas = CreateUIObject("Canvas");
        canvas.AddComponent<Canvas>();
        GameObject& view = CreateUIObject("View", &canvas.transform());
        AsRectTransform(view.transform())->SetSizeDelta({300, 200});
        scroll_ = &view.AddComponent<ScrollRect>();
        scroll_->horizontal = false;
        // Without inertia and with unrestricted movement, the scroll view leaves the content where
        // ScrollTo puts it, even before the content has any height.
        scroll_->inertia = false;
        scroll_->movementType = ScrollRect::MovementType::Unrestricted;
        GameObject& contentObject = CreateUIObject("Content", &view.transform());
        content_ = AsRectTransform(contentObject.transform());
        content_->SetAnchorMin({0, 1});
        content_->SetAnchorMax({1, 1});
        content_->SetPivot({0.5f, 1});
        scroll_->content = content_;
        auto& layout = contentObject.AddComponent<GridLayoutGroup>();
        layout.SetCellSize({100, 100});
        layout.SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
        layout.SetConstraintCount(3);
        GameObject& cell = CreateUIObject("Cell", &canvas.transform());
        cell.AddComponent<PooledGridCell>();
        cell.SetActive(false);
        grid_ = &view.AddComponent<PooledGrid>();
        grid_->gridLayout = &layout;
        grid_->cellTemplate = &cell;
        grid_->SetDataSource(&source_);
    }
    // Every shown cell's index, and whether an index is shown twice.
    std::set<int> Shown(bool* twice = nullptr) const {
        // The set would hide an index that appears twice, so a failed insert is what reports it.
        // The flag is set but not cleared here: the caller has to start it as false. Inactive
        // cells are skipped, as they are spares in the pool.
        std::set<int> out;
        for (PooledGridCell* c : grid_->cells())
            if (c->gameObject().activeSelf())
                if (!out.insert(c->dataIndex).second && twice) *twice = true;
        return out;
    }
    // Both ends are included.
    static std::set<int> Range(int from, int to) {
        std::set<int> out;
        for (int i = from; i <= to; ++i) out.insert(i);
        return out;
    }
    // A larger y moves the content up, so y is how far the view's top lies below the content's
    // top. The grid rebinds during the frame that follows.
    void ScrollTo(float y) {
        content_->SetAnchoredPosition({0, y});
        Frames(1);
    }

    Source source_;
    ScrollRect* scroll_ = nullptr;
    RectTransform* content_ = nullptr;
    PooledGrid* grid_ = nullptr;
};
}  // namespace

TEST_F(PooledGridTest, BindsTheVisibleAndBufferRowsAndRecyclesCellsWhileScrolling) {
    source_.count = 30;
    // Moves away from the top first, so that the reload's return to 0 can be seen.
    ScrollTo(120);
    grid_->ReloadData();
    EXPECT_EQ(content_->anchoredPosition().y, 0) << "a reload goes back to the top";
    // 30 cells in three columns make ten rows of 100.
    EXPECT_EQ(content_->rect().height, 1000);
    EXPECT_EQ(Shown(), Range(0, 11)) << "two visible rows, one row below them, and the partly visible one";
    EXPECT_EQ(source_.set.size(), 12u);
    const size_t made = grid_->cells().size();

    source_.set.clear();
    // The view covers 250 to 450, which touches rows 2 to 4; with a buffer row on each side that
    // is rows 1 to 5, or cells 3 to 17. Cells 3 to 11 were bound already, so just 12 to 17 are
    // bound now.
    ScrollTo(250);  // rows 1..5
    bool twice = false;
    EXPECT_EQ(Shown(&twice), Range(3, 17));
    EXPECT_FALSE(twice);
    EXPECT_EQ(source_.set, (std::vector<int>{12, 13, 14, 15, 16, 17}));
    EXPECT_EQ(source_.repurposed, (std::vector<int>{0, 1, 2})) << "the row that left, reused";
    // Five rows of three. Row 0's three cells are reused, so the pool grows by no more than three.
    EXPECT_LE(grid_->cells().size(), 15u);
    EXPECT_GE(grid_->cells().size(), made);

    source_.set.clear();
    ScrollTo(250);
    EXPECT_TRUE(source_.set.empty()) << "no movement, no binding";
    ScrollTo(800);  // the last rows
    // The view covers rows 8 and 9, and the buffer adds row 7 above. There is no row below the
    // last one, so the range stops at 29.
    EXPECT_EQ(Shown(), Range(21, 29));
}

TEST_F(PooledGridTest, AppendRefreshKeepsThePositionAndBindsTheNewCellsNextFrame) {
    source_.count = 7;
    grid_->ReloadData();
    EXPECT_EQ(Shown(), Range(0, 6));
    source_.count = 9;
    source_.set.clear();
    grid_->AppendRefresh();
    EXPECT_EQ(content_->rect().height, 300) << "resized at once";
    EXPECT_TRUE(source_.set.empty()) << "bound only in the next frame";
    Frames(1);
    // Just the two added items are bound; the first seven keep their cells and are not bound
    // again.
    EXPECT_EQ(source_.set, (std::vector<int>{7, 8}));
    EXPECT_EQ(Shown(), Range(0, 8));

    // A reload drops every cell; an empty source shows none.
    source_.count = 0;
    grid_->ReloadData();
    EXPECT_TRUE(grid_->cells().empty());
    EXPECT_EQ(content_->rect().height, 0);
}

TEST_F(PooledGridTest, APoolSizeCapsTheCells) {
    source_.count = 30;
    // Set before the reload that builds the cells. Without the cap, the top of this list would
    // take twelve cells; with it, the first four items are shown and scrolling adds none.
    grid_->poolSize = 4;
    grid_->ReloadData();
    EXPECT_EQ(Shown(), Range(0, 3));
    ScrollTo(300);
    EXPECT_EQ(grid_->cells().size(), 4u);
}
