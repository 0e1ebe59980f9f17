/*
 * Feeds a pooled grid from a list that only supplies a count. Init and ExtendPool change the list
 * first and then notify the grid, since the grid reads its length through cellCount. Its SetCell
 * calls come back through cellSetup, which passes each cell to the OnFill listeners and then
 * checks for the end of the list.
 */
#include "ui/grids/new_pullable_grid_controller.h"

#include <algorithm>

#include "engine/core/clone_map.h"

void NewPullableGridController::Start() {
    if (NewPooledScrollView* grid = Grid.get()) grid->SetDataSource(this, this);
}

void NewPullableGridController::cellSetup(int index, PoolableElement* cell) {
    OnFill.Raise(index, cell);
    if (endEventSent_) return;
    const int n = numberOfCells();
    // With 10 entries, indices 7, 8 and 9 pass; with three or fewer, the first cell bound does.
    if (n > 0 && index > n - 4) {
        onEndListReached.Raise();
        endEventSent_ = true;
    }
}

void NewPullableGridController::Init(int newCount) {
    _data.clear();
    for (int i = 0; i < std::max(0, newCount); ++i) _data.push_back(i);
    // Re-armed before the grid binds, so a notice raised by the reload itself stays spent.
    endEventSent_ = false;
    if (NewPooledScrollView* grid = Grid.get()) {
        grid->SetDataSource(this, this);
        grid->ReloadData();
    }
}

void NewPullableGridController::ExtendPool(int newCount) {
    // A negative count adds nothing, yet the end notice is still re-armed below.
    for (int i = 0; i < std::max(0, newCount); ++i) _data.push_back(i);
    endEventSent_ = false;
    if (NewPooledScrollView* grid = Grid.get()) grid->AppendRefresh();
}

void NewPullableGridController::SetCell(int index, engine::PooledGridCell& cell) {
    cellSetup(index, dynamic_cast<PoolableElement*>(&cell));
}

void NewPullableGridController::WillRepurpose(engine::PooledGridCell& cell) {
    cellWillBeRepurposed(dynamic_cast<PoolableElement*>(&cell));
}


void NewPullableGridController::Remap(const engine::CloneMap& map) { map.Remap(Grid); }
