/*
 * Reports the space a grid of equal cells needs and then places the children in it. The two input
 * passes derive column and row counts from the number of children, the constraint and, for
 * flexible rows, the current width. The horizontal set pass only fixes anchors and sizes; the
 * vertical one places children on both axes, since by then width and height are both known. The
 * passes therefore have to run in the order horizontal, then vertical.
 */
#include "engine/gui/grid_layout_group.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/gui/rect_transform.h"
#include "engine/math/mathf.h"

namespace engine {

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    int count = static_cast<int>(rectChildren_.size());
    int minColumns = 1, preferredColumns = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = constraintCount_;
    } else if (constraint_ == Constraint::FixedRowCount) {
        // Taking off 0.001 keeps rounding errors from adding a column: 6 children in 2 rows give 3
        // columns, 7 give 4.
        minColumns = preferredColumns =
            Mathf::CeilToInt(static_cast<float>(count) / static_cast<float>(constraintCount_) - 0.001f);
    } else {
        minColumns = 1;
        // Prefers a nearly square grid, so 10 children ask for 4 columns, while a single column
        // stays the minimum.
        preferredColumns = Mathf::CeilToInt(std::sqrt(static_cast<float>(count)));
    }
    float pad = static_cast<float>(padding().horizontal());
    // Each column is counted with a gap and one gap is taken off again: padding 20 and 3 columns
    // of 100 with spacing 10 give 20 + 330 - 10 = 340.
    SetLayoutInputForAxis(
        pad + (cellSize_.x + spacing_.x) * static_cast<float>(minColumns) - spacing_.x,
        pad + (cellSize_.x + spacing_.x) * static_cast<float>(preferredColumns) - spacing_.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int count = static_cast<int>(rectChildren_.size());
    int minRows = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        minRows = Mathf::CeilToInt(static_cast<float>(count) / static_cast<float>(constraintCount_) - 0.001f);
    } else if (constraint_ == Constraint::FixedRowCount) {
        minRows = constraintCount_;
    } else {
        // Uses the rectangle's present width, so the row count is right only after the horizontal
        // pass has settled that width.
        RectTransform* rt = rectTransform();
        float width = rt ? rt->rect().width : 0;
        // One spacing is added because n cells have n - 1 gaps: width 320, cells of 100 and
        // spacing 10 give 330 / 110 = 3 columns. The 0.001 saves a column that rounding would just
        // lose.
        int cellCountX = std::max(
            1, Mathf::FloorToInt((width - static_cast<float>(padding().horizontal()) + spacing_.x + 0.001f) /
                                 (cellSize_.x + spacing_.x)));
        minRows = Mathf::CeilToInt(static_cast<float>(count) / static_cast<float>(cellCountX));
    }
    float minSpace = static_cast<float>(padding().vertical()) +
                     (cellSize_.y + spacing_.y) * static_cast<float>(minRows) - spacing_.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetLayoutVertical() {
    SetCellsAlongAxis(1);
    RecordArrangement();
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    int count = static_cast<int>(rectChildren_.size());
    if (axis == 0) {
        // Sizes only; the positions follow with the vertical pass.
        for (RectTransform* child : rectChildren_) {
            // Both anchors share one point, so the child does not stretch with its parent.
            child->SetAnchorMin(Vector2::up);
            child->SetAnchorMax(Vector2::up);
            child->SetSizeDelta(cellSize_);
        }
        return;
    }
    RectTransform* rt = rectTransform();
    // Leaving on zero children also keeps the clamps below valid, as their upper bound must not
    // fall under 1.
    if (!rt || count == 0) return;
    float width = rt->rect().width, height = rt->rect().height;
    int cellCountX = 1, cellCountY = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        cellCountX = constraintCount_;
        // Rounds up: 7 children in 3 columns make 2 full rows and 1 partial row, so 3.
        if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
    } else if (constraint_ == Constraint::FixedRowCount) {
        cellCountY = constraintCount_;
        if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
    } else {
        // A cell step of zero or less has no meaningful quotient; INT_MAX then stands for no
        // limit, and the child count bounds it below.
        cellCountX = cellSize_.x + spacing_.x <= 0
                         ? INT_MAX
                         : std::max(1, Mathf::FloorToInt((width - static_cast<float>(padding().horizontal()) +
                                                          spacing_.x + 0.001f) /
                                                         (cellSize_.x + spacing_.x)));
        cellCountY = cellSize_.y + spacing_.y <= 0
                         ? INT_MAX
                         : std::max(1, Mathf::FloorToInt((height - static_cast<float>(padding().vertical()) +
                                                          spacing_.y + 0.001f) /
                                                         (cellSize_.y + spacing_.y)));
    }
    // Relies on the order of Corner: odd values lie on the right, values from 2 up are lower.
    // LowerLeft is 2, giving 0 and 1.
    int cornerX = static_cast<int>(startCorner_) % 2;
    int cornerY = static_cast<int>(startCorner_) / 2;
    int cellsPerMainAxis, actualX, actualY;
    if (startAxis_ == Axis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        // Counts only columns in use, so the start offset is worked out for the filled block: 5
        // children with room for 8 columns take 5.
        actualX = std::clamp(cellCountX, 1, count);
        actualY =
            std::clamp(cellCountY, 1,
                       Mathf::CeilToInt(static_cast<float>(count) / static_cast<float>(cellsPerMainAxis)));
    } else {
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, count);
        actualX =
            std::clamp(cellCountX, 1,
                       Mathf::CeilToInt(static_cast<float>(count) / static_cast<float>(cellsPerMainAxis)));
    }
    Vector2 required(
        static_cast<float>(actualX) * cellSize_.x + static_cast<float>(actualX - 1) * spacing_.x,
        static_cast<float>(actualY) * cellSize_.y + static_cast<float>(actualY - 1) * spacing_.y);
    Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int i = 0; i < count; ++i) {
        int x, y;
        if (startAxis_ == Axis::Horizontal) {
            // With 3 cells per row, child 4 lands in column 1 of row 1; the vertical axis swaps
            // the two roles.
            x = i % cellsPerMainAxis;
            y = i / cellsPerMainAxis;
        } else {
            x = i / cellsPerMainAxis;
            y = i % cellsPerMainAxis;
        }
        // Mirrors the index for a right-hand start corner: of 3 columns, 0 becomes 2. A partly
        // filled last row thus also starts at that side.
        if (cornerX == 1) x = actualX - 1 - x;
        if (cornerY == 1) y = actualY - 1 - y;
        SetChildAlongAxis(*rectChildren_[static_cast<size_t>(i)], 0,
                          start.x + (cellSize_.x + spacing_.x) * static_cast<float>(x), cellSize_.x);
        SetChildAlongAxis(*rectChildren_[static_cast<size_t>(i)], 1,
                          start.y + (cellSize_.y + spacing_.y) * static_cast<float>(y), cellSize_.y);
    }
}

}  // namespace engine
