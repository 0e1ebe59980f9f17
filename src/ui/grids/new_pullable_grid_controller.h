#pragma once
// The adapter between a pooled grid and a list that grows page by page: it gives the grid the cell
// count, hands each bound cell to the owning screen, and says once per loaded length that the user
// has reached one of the last three cells.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "ui/grids/poolable_element.h"

class NewPullableGridController : public engine::Component, public engine::IPooledGridDataSource {
public:
    engine::Ref<NewPooledScrollView> Grid;
    engine::Event<int, PoolableElement*> OnFill;
    engine::Event<> onEndListReached;

    NewPullableGridController() = default;
    // A copy takes the grid; no list, no listeners.
    NewPullableGridController(const NewPullableGridController& other) : Component(other), Grid(other.Grid) {}

    void Start() override;

    int numberOfCells() const { return static_cast<int>(_data.size()); }
    void cellSetup(int index, PoolableElement* cell);
    void cellWillBeRepurposed(PoolableElement*) {}

    // Replaces the list by newCount entries and reloads the grid.
    void Init(int newCount);
    // Appends newCount entries and grows the grid, keeping its position.
    void ExtendPool(int newCount);
    bool endEventSent() const { return endEventSent_; }

    int cellCount() override { return numberOfCells(); }
    void SetCell(int index, engine::PooledGridCell& cell) override;
    void WillRepurpose(engine::PooledGridCell& cell) override;

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<NewPullableGridController>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "NewPullableGridController"; }

private:
    std::vector<int> _data;
    bool endEventSent_ = false;
};
