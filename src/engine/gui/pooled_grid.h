#pragma once
// A recycling grid on a scroll view: it keeps only the cells the visible rows need, plus buffer
// rows above and below, and rebinds them to other data indices as the content scrolls. Geometry
// (cell size, spacing, column count) comes from a grid layout, which the grid switches off so that
// it does not place the cells itself. Cells are copies of a template carrying a PooledGridCell.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace engine {

class GameObject;
class GridLayoutGroup;
class RectTransform;
class ScrollRect;

// The base of cells shown by a PooledGrid; dataIndex is -1 while the cell is unbound.
class PooledGridCell : public Component {
public:
    int dataIndex = -1;

    std::unique_ptr<Component> Clone() const override { return CloneAs<PooledGridCell>(); }
    std::string typeName() const override { return "PooledGridCell"; }
};

class IPooledGridDataSource {
public:
    virtual ~IPooledGridDataSource() = default;
    virtual int cellCount() = 0;
    // The cell now shows data index `index` (a new cell or a reused one).
    virtual void SetCell(int index, PooledGridCell& cell) = 0;
    // The cell is about to show another index.
    virtual void WillRepurpose(PooledGridCell& cell) = 0;
};

class PooledGrid : public Component {
public:
    Ref<ScrollRect> scrollRect;  // none: the one on this object
    Ref<GridLayoutGroup> gridLayout;
    Ref<GameObject> cellTemplate;
    int bufferRows = 1;
    int poolSize = 0;  // most cells at once; 0: as many as the visible and buffer rows need

    PooledGrid() = default;
    // A copy takes the settings; no source, no cells.
    PooledGrid(const PooledGrid& other);

    // The source must live as long as `owner` (when given); a destroyed owner reads as no source.
    void SetDataSource(IPooledGridDataSource* source, const Object* owner = nullptr);
    // Drops every cell, sizes the content for the source's count, scrolls to the top and binds.
    void ReloadData();
    // Sizes the content for a grown count now, keeping the scroll position; binds next frame.
    void AppendRefresh();

    int columns() const;
    float rowHeight() const;
    int rows() const { return rows_; }
    int cellTotal() const { return count_; }
    // The cell showing `index`, if any; every cell made so far.
    PooledGridCell* CellFor(int index) const;
    std::vector<PooledGridCell*> cells() const;

    void LateUpdate() override;
    std::unique_ptr<Component> Clone() const override { return CloneAs<PooledGrid>(); }
    void Remap(const CloneMap& map) override;
    std::string typeName() const override { return "PooledGrid"; }

private:
    IPooledGridDataSource* source() const;
    ScrollRect* scroll() const;
    RectTransform* content() const;
    void Resize();
    void Bind();
    int Capacity() const;
    void Place(PooledGridCell& cell, int index) const;

    IPooledGridDataSource* source_ = nullptr;
    std::shared_ptr<detail::Life> sourceLife_;
    bool sourceOwned_ = false;
    std::vector<Ref<PooledGridCell>> cells_;
    int count_ = 0;
    int rows_ = 0;
    int64_t bindAtFrame_ = -1;
    float boundScroll_ = -1;
};

}  // namespace engine
