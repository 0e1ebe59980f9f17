/*
 * Keeps a small pool of cells bound to the data rows near the scrolled view. ReloadData empties
 * the pool, sizes the content and binds at once, while AppendRefresh sizes it now and leaves the
 * binding to LateUpdate, which otherwise binds again when the scroll offset has changed. Bind
 * makes, moves and hides the cells and leaves those already in range untouched. It relies on the
 * count and rows that Resize stored, so a changed source shows only after a Resize.
 */
#include "engine/gui/pooled_grid.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/gui/grid_layout_group.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/scroll_rect.h"

namespace engine {

PooledGrid::PooledGrid(const PooledGrid& other)
    : Component(other),
      scrollRect(other.scrollRect),
      gridLayout(other.gridLayout),
      cellTemplate(other.cellTemplate),
      bufferRows(other.bufferRows),
      poolSize(other.poolSize) {}

void PooledGrid::SetDataSource(IPooledGridDataSource* source, const Object* owner) {
    source_ = source;
    sourceOwned_ = owner != nullptr;
    sourceLife_ = owner ? owner->life() : nullptr;
}

void PooledGrid::Remap(const CloneMap& map) {
    map.Remap(scrollRect);
    map.Remap(gridLayout);
    map.Remap(cellTemplate);
}

IPooledGridDataSource* PooledGrid::source() const {
    // Tells a source given without an owner, which is used as it stands, from one whose owner has
    // died, where the pointer may dangle.
    if (sourceOwned_ && (!sourceLife_ || !sourceLife_->object)) return nullptr;
    return source_;
}

ScrollRect* PooledGrid::scroll() const {
    if (ScrollRect* s = scrollRect.get()) return s;
    return gameObject().GetComponent<ScrollRect>();
}

RectTransform* PooledGrid::content() const {
    ScrollRect* s = scroll();
    return s ? s->content.get() : nullptr;
}

int PooledGrid::columns() const {
    GridLayoutGroup* g = gridLayout.get();
    if (!g) return 1;
    if (g->constraint() == GridLayoutGroup::Constraint::FixedColumnCount) return g->constraintCount();
    RectTransform* c = content();
    float width = c ? c->rect().width : 0;
    float step = g->cellSize().x + g->spacing().x;
    // The last column has no spacing after it, so one spacing is added to the width: 320 wide with
    // cells of 100 and spacing 10 gives 330 / 110 = 3 columns.
    return step > 0 ? std::max(1, static_cast<int>((width + g->spacing().x) / step)) : 1;
}

float PooledGrid::rowHeight() const {
    GridLayoutGroup* g = gridLayout.get();
    return g ? g->cellSize().y + g->spacing().y : 0;
}

int PooledGrid::Capacity() const {
    if (poolSize > 0) return poolSize;
    ScrollRect* s = scroll();
    RectTransform* view = s ? s->viewRect() : nullptr;
    const float h = rowHeight();
    if (!view || h <= 0) return 0;
    // The extra row covers a view that cuts through rows at both ends. A height of 250 with rows
    // of 100 gives 3 + 1 = 4; with 3 columns and one buffer row the pool holds 3 * (4 + 2) = 18
    // cells.
    int visible = static_cast<int>(std::ceil(view->rect().height / h)) + 1;
    return columns() * (visible + 2 * std::max(0, bufferRows));
}

PooledGridCell* PooledGrid::CellFor(int index) const {
    for (const auto& c : cells_)
        if (c && c->dataIndex == index) return c.get();
    return nullptr;
}

std::vector<PooledGridCell*> PooledGrid::cells() const {
    std::vector<PooledGridCell*> out;
    for (const auto& c : cells_)
        if (c) out.push_back(c.get());
    return out;
}

void PooledGrid::Resize() {
    IPooledGridDataSource* s = source();
    count_ = s ? std::max(0, s->cellCount()) : 0;
    if (GridLayoutGroup* g = gridLayout.get(); g && g->enabled()) g->SetEnabled(false);
    const int cols = columns();
    // Rounds up, so a part-filled last row counts: 10 cells in 3 columns make 4 rows.
    rows_ = (count_ + cols - 1) / cols;
    RectTransform* c = content();
    GridLayoutGroup* g = gridLayout.get();
    if (!c || !g) return;
    // Spacing lies only between rows: 4 rows of 90 with spacing 10 are 390 high, not 400.
    float height = rows_ > 0 ? rows_ * g->cellSize().y + (rows_ - 1) * g->spacing().y : 0;
    c->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, height);
}

void PooledGrid::Place(PooledGridCell& cell, int index) const {
    auto* rt = AsRectTransform(cell.transform());
    GridLayoutGroup* g = gridLayout.get();
    if (!rt || !g) return;
    const int cols = columns();
    const int row = index / cols, col = index % cols;
    rt->SetAnchorMin({0, 1});
    rt->SetAnchorMax({0, 1});
    rt->SetPivot({0, 1});
    rt->SetSizeDelta(g->cellSize());
    // Measured from the content's top left corner, with y falling by row. Index 7 in 3 columns is
    // row 2, column 1; cells of 100 by 90 with spacing 10 put it at (110, -200).
    rt->SetAnchoredPosition({col * (g->cellSize().x + g->spacing().x), -row * (g->cellSize().y + g->spacing().y)});
}

void PooledGrid::Bind() {
    IPooledGridDataSource* s = source();
    RectTransform* c = content();
    ScrollRect* sr = scroll();
    RectTransform* view = sr ? sr->viewRect() : nullptr;
    const float h = rowHeight();
    if (!s || !c || !view || h <= 0 || !cellTemplate) return;
    // The loop over the pool below dereferences without a check, and the pool's size must count
    // live cells only.
    std::erase_if(cells_, [](const Ref<PooledGridCell>& r) { return !r; });
    const int cols = columns();
    const float top = std::max(0.0f, c->anchoredPosition().y);
    boundScroll_ = top;
    // With an offset of 250, rows of 100, a view 300 high and one buffer row, rows 1 to 6 are
    // wanted, before clamping to the rows there are.
    int first = static_cast<int>(std::floor(top / h)) - bufferRows;
    int last = static_cast<int>(std::floor((top + view->rect().height) / h)) + bufferRows;
    first = std::clamp(first, 0, std::max(0, rows_ - 1));
    last = std::clamp(last, 0, rows_ - 1);
    const int begin = first * cols;
    const int end = rows_ > 0 ? std::min(count_, (last + 1) * cols) : 0;  // exclusive
    const int capacity = Capacity();

    std::vector<PooledGridCell*> spare;
    for (const auto& ref : cells_) {
        PooledGridCell* cell = ref.get();
        if (cell->dataIndex >= begin && cell->dataIndex < end) continue;
        spare.push_back(cell);
    }
    for (int index = begin; index < end; ++index) {
        if (CellFor(index)) continue;
        PooledGridCell* cell = nullptr;
        if (!spare.empty()) {
            cell = spare.front();
            spare.erase(spare.begin());
            // The source hears of the change while the cell still carries its old index.
            if (cell->dataIndex >= 0) s->WillRepurpose(*cell);
        } else if (static_cast<int>(cells_.size()) < capacity) {
            GameObject& made = GameObject::Instantiate(*cellTemplate, &c->transform(), false);
            cell = made.GetComponent<PooledGridCell>();
            if (!cell) {
                Log::Error("PooledGrid: the cell template carries no PooledGridCell");
                Object::DestroyImmediate(&made);
                return;
            }
            cells_.emplace_back(cell);
        } else {
            break;  // the pool is spent
        }
        // Index, place and active state are set before SetCell, so the source fills a cell that is
        // already in position.
        cell->dataIndex = index;
        Place(*cell, index);
        cell->gameObject().SetActive(true);
        s->SetCell(index, *cell);
    }
    // Spares keep their binding until reused, hidden.
    for (PooledGridCell* cell : spare) cell->gameObject().SetActive(false);
}

void PooledGrid::ReloadData() {
    for (const auto& ref : cells_)
        if (ref) Object::DestroyImmediate(&ref->gameObject());
    cells_.clear();
    // A bind left over from AppendRefresh is dropped, as this method binds itself.
    bindAtFrame_ = -1;
    Resize();
    if (RectTransform* c = content()) c->SetAnchoredPosition({c->anchoredPosition().x, 0});
    if (ScrollRect* s = scroll()) s->StopMovement();
    Bind();
}

void PooledGrid::AppendRefresh() {
    Resize();
    bindAtFrame_ = Time::frameCount() + 1;
}

void PooledGrid::LateUpdate() {
    if (bindAtFrame_ >= 0 && Time::frameCount() >= bindAtFrame_) {
        bindAtFrame_ = -1;
        Bind();
        return;
    }
    RectTransform* c = content();
    // While a bind is scheduled, scrolling does not trigger one; the scheduled bind reads the
    // offset of its own frame.
    if (!c || bindAtFrame_ >= 0) return;
    const float top = std::max(0.0f, c->anchoredPosition().y);
    // The offset is never negative, so the initial -1 forces a first bind. When Bind returns at
    // its opening checks the stored offset stays as it was, and the next frame tries again.
    if (top != boundScroll_) Bind();
}

}  // namespace engine
