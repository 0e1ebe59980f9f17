#pragma once
// Grid sizing at start: CellSizeCalculator fits cells of a given aspect into the grid's fixed
// columns (or rows); GridSpacing sets the spacing as fractions of the grid's own size.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/gui/grid_layout_group.h"
#include "engine/math/vector.h"

class CellSizeCalculator : public engine::Component {
public:
    float aspect = 1;  // width / height
    engine::Ref<engine::GridLayoutGroup> additionaGridLayoutGroup;

    void Start() override;
    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<CellSizeCalculator>(); }
    std::string typeName() const override { return "CellSizeCalculator"; }
};

class GridSpacing : public engine::Component {
public:
    engine::Vector2 spacingPercentage;

    void Start() override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<GridSpacing>(); }
    std::string typeName() const override { return "GridSpacing"; }
};
