#pragma once
// A recycling grid of `constraint` equal columns in a vertical scroll view: a pool of cells for the
// visible rows plus buffer rows, moved from the side that left the view to the side that entered
// it whenever the content scrolls by at least one row. Updates run one after another on the main
// thread, each on the bookkeeping the previous one left.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/gui/scroll_rect.h"
#include "engine/math/rect.h"
#include "ui/grids/poolable_element.h"

class PoolableGrid : public engine::Component {
public:
    int constraint = 3;
    engine::Vector2 spacing;
    float childAspect = 1;
    engine::Event<int, PoolableElement*> OnFill;
    engine::Event<> onEndListReached;
    engine::Ref<PoolableElement> poolElementPrefab;
    int upLineBuffer = 1;
    int downLineBuffer = 1;

    PoolableGrid() = default;
    PoolableGrid(const PoolableGrid& other)
        : Component(other), constraint(other.constraint), spacing(other.spacing), childAspect(other.childAspect),
          poolElementPrefab(other.poolElementPrefab), upLineBuffer(other.upLineBuffer),
          downLineBuffer(other.downLineBuffer) {}

    void Init(int elementsCount);
    void ExtendPool(int elementsToAdd);

    void OnEnable() override;
    void OnDisable() override;

    // Read-outs of the layout state.
    int poolCount() const { return poolCount_; }
    int currentLinesCount() const { return currentLinesCount_; }
    engine::Vector2 childSize() const { return childSize_; }
    const std::vector<engine::Ref<PoolableElement>>& poolElements() const { return poolElements_; }
    // The slot (data index) a pool cell was last moved to; -1 when never.
    int SlotOf(const PoolableElement& cell) const;

    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<PoolableGrid>(); }
    std::string typeName() const override { return "PoolableGrid"; }

private:
    engine::ScrollRect* scrollRect();
    engine::RectTransform* content();
    float rowHeight() const { return childSize_.y + spacing.y; }
    int ClampLine(int line) const;
    void ComputeContentHeight(int n);
    void ComputePositions(int n);
    void ComputePoolSize();
    void MoveCell(int poolIndex, int slot);
    int NextPoolIndex(int index) const;
    void OnScroll(engine::Vector2);
    void Relayout(bool down);

    engine::Ref<engine::ScrollRect> scrollRect_;
    int poolCount_ = 0;
    int currentLinesCount_ = 0;
    engine::Vector2 childSize_{100, 100};
    std::map<int, engine::Vector2> positions_;
    engine::Vector2 previousUpdatePosition_;
    int currentElementsCount_ = 0;
    std::vector<engine::Ref<PoolableElement>> poolElements_;
    std::map<const PoolableElement*, int> slots_;
    engine::Vector2 scrollContentAncPos_;
    engine::Rect scrollRectViewportRect_;
    int previousLastPoolIndex_ = -1;
    int previousUpLineWithBuffer_ = 0;
    int previousDownLineWithBuffer_ = 0;
    bool previousAddToBottom_ = true;
    engine::ListenerId scrollListener_ = 0;
};
