#pragma once
// A grid of equal cells filled row by row (or column by column) from a start corner. The number
// of columns or rows can be fixed; otherwise as many fit as the rectangle allows.

#include <memory>
#include <string>

#include "engine/gui/layout_group.h"
#include "engine/math/vector.h"

namespace engine {

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize() const { return cellSize_; }
    Vector2 spacing() const { return spacing_; }
    Corner startCorner() const { return startCorner_; }
    Axis startAxis() const { return startAxis_; }
    Constraint constraint() const { return constraint_; }
    int constraintCount() const { return constraintCount_; }
    void SetCellSize(Vector2 v) { SetProperty(cellSize_, v); }
    void SetSpacing(Vector2 v) { SetProperty(spacing_, v); }
    void SetStartCorner(Corner v) { SetProperty(startCorner_, v); }
    void SetStartAxis(Axis v) { SetProperty(startAxis_, v); }
    void SetConstraint(Constraint v) { SetProperty(constraint_, v); }
    // At least 1.
    void SetConstraintCount(int v) { SetProperty(constraintCount_, v < 1 ? 1 : v); }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override;

    std::unique_ptr<Component> Clone() const override { return CloneAs<GridLayoutGroup>(); }
    std::string typeName() const override { return "GridLayoutGroup"; }

private:
    void SetCellsAlongAxis(int axis);

    Vector2 cellSize_{100, 100};
    Vector2 spacing_{0, 0};
    Corner startCorner_ = Corner::UpperLeft;
    Axis startAxis_ = Axis::Horizontal;
    Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 2;
};

}  // namespace engine
