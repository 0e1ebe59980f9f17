/*
 * Lays out a long list with a small ring of reused cells. Init sizes the cells, fills the pool and
 * binds the first slots; it has to run before scrolling has any effect. From then on OnScroll
 * measures the movement and hands each step of a row or more to Relayout, which moves cells
 * through MoveCell, where OnFill lets listeners fill them. The previous... fields link one pass to
 * the next: which pool cell moved last, in which direction, and which rows are bound.
 */
#include "ui/grids/poolable_grid.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gui/rect_transform.h"

namespace {
// Clamp with the lower bound winning when the bounds cross.
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
// With the default rounding mode ties go to the even number: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(float v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

void PoolableGrid::Remap(const engine::CloneMap& map) { map.Remap(poolElementPrefab); }

engine::ScrollRect* PoolableGrid::scrollRect() {
    if (!scrollRect_) scrollRect_ = gameObject().GetComponent<engine::ScrollRect>();
    return scrollRect_.get();
}

engine::RectTransform* PoolableGrid::content() {
    engine::ScrollRect* s = scrollRect();
    return s ? s->content.get() : nullptr;
}

void PoolableGrid::OnEnable() {
    // The listener id is kept because OnDisable needs it to remove this lambda.
    if (engine::ScrollRect* s = scrollRect())
        scrollListener_ = s->onValueChanged.Add([this](engine::Vector2 v) { OnScroll(v); }, this);
}

void PoolableGrid::OnDisable() {
    if (engine::ScrollRect* s = scrollRect()) s->onValueChanged.Remove(scrollListener_);
}

int PoolableGrid::SlotOf(const PoolableElement& cell) const {
    auto it = slots_.find(&cell);
    return it == slots_.end() ? -1 : it->second;
}

int PoolableGrid::ClampLine(int line) const { return Clamp(line, 0, currentLinesCount_ - 1); }

void PoolableGrid::ComputeContentHeight(int n) {
    const int rows = (n - 1) / constraint + 1;  // truncating: 0 items give one row
    currentLinesCount_ = rows;
    if (engine::RectTransform* c = content())
        c->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                     childSize_.y * static_cast<float>(rows) + spacing.y * static_cast<float>(rows - 1));
}

void PoolableGrid::ComputePositions(int n) {
    positions_.clear();
    // Rounds up, so the last row gets all its positions even when it is partly filled: 7 items in
    // 3 columns get 9. Zero items get none.
    const int rows = (n + constraint - 1) / constraint;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < constraint; ++c)
            positions_[r * constraint + c] = {childSize_.x * c + spacing.x * c, -(childSize_.y * r + spacing.y * r)};
}

void PoolableGrid::ComputePoolSize() {
    engine::ScrollRect* s = scrollRect();
    engine::RectTransform* view = s ? s->viewRect() : nullptr;
    const float h = rowHeight();
    if (!view || h <= 0) {
        poolCount_ = 0;
        return;
    }
    // The added half rounds a partly visible row up: with rows of 100, a view of 320 gives 3.7 and
    // so 4. An exact fit depends on the tie: 300 gives 3.5 and so 4, 400 gives 4.5 and also 4.
    const int visible = RoundHalfEven(view->rect().height / h + 0.5f);
    poolCount_ = constraint * (upLineBuffer + visible + downLineBuffer);
}

int PoolableGrid::NextPoolIndex(int index) const {
    ++index;
    if (index >= poolCount_ || index >= static_cast<int>(poolElements_.size())) index = 0;
    return index;
}

// Binds a pool cell to a slot. OnFill comes last, so listeners get a cell that is already active
// and recorded under its slot.
void PoolableGrid::MoveCell(int poolIndex, int slot) {
    if (poolIndex < 0 || poolIndex >= static_cast<int>(poolElements_.size())) return;
    PoolableElement* cell = poolElements_[poolIndex].get();
    if (!cell) return;
    if (auto* rt = cell->rectTransform()) {
        auto it = positions_.find(slot);
        if (it != positions_.end()) rt->SetAnchoredPosition(it->second);
    }
    // Init hides the cells it has no items for; this shows them again once a slot reaches them.
    cell->gameObject().SetActive(true);
    slots_[cell] = slot;
    OnFill.Raise(slot, cell);
}

void PoolableGrid::Init(int n) {
    // The column count is a divisor below, so it must be at least 1.
    constraint = std::max(1, constraint);
    currentElementsCount_ = std::max(0, n);
    engine::RectTransform* c = content();
    if (!c || childAspect <= 0) {
        engine::Log::Warning("PoolableGrid: no content or an aspect of " + std::to_string(childAspect) + "; no layout");
        return;
    }
    const float width = c->rect().width;
    // A width of 320 with spacing 10 and 3 columns gives (320 - 20) / 3 = 100; an aspect of 2 then
    // makes the cell 50 high.
    childSize_.x = (width - spacing.x * static_cast<float>(constraint - 1)) / static_cast<float>(constraint);
    childSize_.y = childSize_.x / childAspect;
    ComputeContentHeight(currentElementsCount_);
    ComputePoolSize();
    if (rowHeight() <= 0 || poolCount_ <= 0) {
        engine::Log::Warning("PoolableGrid: a row height of " + std::to_string(rowHeight()) + "; no layout");
        return;
    }
    // Empty refs must go first: they would count towards the pool size, and the loops below
    // dereference each entry.
    std::erase_if(poolElements_, [](const engine::Ref<PoolableElement>& r) { return !r; });
    while (static_cast<int>(poolElements_.size()) < poolCount_ && poolElementPrefab) {
        auto& go = engine::GameObject::Instantiate(poolElementPrefab->gameObject(), &c->transform(), false);
        auto* cell = go.GetComponent<PoolableElement>();
        if (!cell) break;
        if (auto* rt = cell->rectTransform()) {
            // Anchors and pivot at the top left make the stored positions offsets from the
            // content's top left corner, which is why their y is zero or negative.
            rt->SetAnchorMin({0, 1});
            rt->SetAnchorMax({0, 1});
            rt->SetPivot({0, 1});
            rt->SetSizeDelta(childSize_);
        }
        go.SetActive(true);
        engine::Log::Info("GO Name - " + gameObject().name());
        poolElements_.emplace_back(cell);
    }
    slots_.clear();
    for (size_t k = 0; k < poolElements_.size(); ++k) {
        // Cells kept from an earlier Init still have the old size.
        if (auto* rt = poolElements_[k]->rectTransform()) rt->SetSizeDelta(childSize_);
        poolElements_[k]->gameObject().SetActive(static_cast<int>(k) < currentElementsCount_);
    }
    c->SetAnchoredPosition({0, 0});
    // Must match the content's reset position, as OnScroll measures the next movement from it.
    previousUpdatePosition_ = {0, 0};
    ComputePoolSize();
    ComputePositions(currentElementsCount_);
    const int pool = static_cast<int>(poolElements_.size());
    const int m = std::min(pool, currentElementsCount_);
    for (int i = 0; i < m; ++i) MoveCell(i, i);
    if (pool > currentElementsCount_) onEndListReached.Raise();
    // The cell holding the last bound slot. With no items this is -1, from which NextPoolIndex
    // goes to 0.
    previousLastPoolIndex_ = m - 1;
    previousUpLineWithBuffer_ = 0;
    previousAddToBottom_ = true;
    previousDownLineWithBuffer_ = m > 0 ? (m - 1) / constraint : 0;
}

void PoolableGrid::ExtendPool(int k) {
    if (k <= 0 || poolElements_.empty()) {
        if (k > 0) currentElementsCount_ += k;
        return;
    }
    const int o = currentElementsCount_;
    currentElementsCount_ = o + k;
    ComputeContentHeight(currentElementsCount_);
    ComputePositions(currentElementsCount_);
    // Only the open end of the old last row is filled here: with 7 items in 3 columns the row ends
    // at slot 8, so slots 7 and 8 are bound. Relayout starts at the row after the last bound one
    // and would pass over them on the way down; later rows are left to it.
    const int rowEnd = ((o - 1) / constraint + 1) * constraint - 1;
    for (int slot = o; slot <= std::min(rowEnd, currentElementsCount_ - 1); ++slot) {
        previousLastPoolIndex_ = NextPoolIndex(previousLastPoolIndex_);
        MoveCell(previousLastPoolIndex_, slot);
    }
}

void PoolableGrid::OnScroll(engine::Vector2) {
    engine::ScrollRect* s = scrollRect();
    engine::RectTransform* c = content();
    engine::RectTransform* view = s ? s->viewRect() : nullptr;
    if (!c || !view) return;
    scrollContentAncPos_ = c->anchoredPosition();
    scrollRectViewportRect_ = view->rect();
    const float h = rowHeight();
    if (h <= 0 || poolElements_.empty() || poolCount_ <= 0) return;  // no layout yet
    const float d = scrollContentAncPos_.y - previousUpdatePosition_.y;
    // The reference position stays put on this return, so small moves add up: with rows of 100,
    // two moves of 60 trigger an update on the second.
    if (std::abs(d) < h) return;
    previousUpdatePosition_.y = scrollContentAncPos_.y;
    Relayout(d > 0);
}

void PoolableGrid::Relayout(bool down) {
    const float h = rowHeight();
    const float y = scrollContentAncPos_.y;
    const int up = ClampLine(static_cast<int>(std::ceil(y / h)));
    const int downLine = ClampLine(RoundHalfEven((y + scrollRectViewportRect_.height) / h + 0.5f));
    const int pool = static_cast<int>(poolElements_.size());
    if (down) {
        if (previousDownLineWithBuffer_ - downLine > 1) return;
        const int last = ClampLine(downLine + downLineBuffer);
        engine::Log::Info("new line - " + std::to_string(last) + ";");
        if (previousDownLineWithBuffer_ >= last) return;
        previousUpLineWithBuffer_ = Clamp(up - upLineBuffer + 1, 0, up);
        // If rows up to 5 are bound and last is 7, 3 columns give slots 18 to 23, cut off at the
        // last item. A long jump runs through every slot between, so a cell may be filled several
        // times and keeps its final slot.
        const int s = ClampLine(previousDownLineWithBuffer_ + 1) * constraint;
        const int e = Clamp(constraint * (last + 1) - 1, s, currentElementsCount_ - 1);
        engine::Log::Info("LastElementID: " + std::to_string(s));
        bool first = true;
        for (int slot = s; slot <= e; ++slot) {
            // After an upward pass the last moved cell is the topmost one, which is the next to go
            // to the bottom, so the first step reuses it instead of advancing.
            if (!(first && !previousAddToBottom_)) previousLastPoolIndex_ = NextPoolIndex(previousLastPoolIndex_);
            first = false;
            engine::Log::Info("pEl: " + std::to_string(pool));
            MoveCell(previousLastPoolIndex_, slot);
        }
        previousAddToBottom_ = true;
        if (e >= currentElementsCount_ - 1) onEndListReached.Raise();
        previousDownLineWithBuffer_ = last;
        return;
    }
    if (up - previousUpLineWithBuffer_ > 1) return;
    const int firstLine = ClampLine(up - upLineBuffer);
    if (firstLine >= previousUpLineWithBuffer_) return;
    bool first = true;
    // Runs upwards from the slot just before the recorded row: from row 4 to row 2 in 3 columns,
    // slots 11 down to 6.
    for (int slot = previousUpLineWithBuffer_ * constraint - 1; slot >= std::max(firstLine * constraint, 0); --slot) {
        // The mirror case: after a downward pass the last moved cell is the bottom one and goes to
        // the top first.
        if (!(first && previousAddToBottom_)) {
            --previousLastPoolIndex_;
            if (previousLastPoolIndex_ < 0) previousLastPoolIndex_ = std::min(poolCount_, pool) - 1;
        }
        first = false;
        engine::Log::Info("pEl: " + std::to_string(pool));
        MoveCell(previousLastPoolIndex_, slot);
    }
    previousAddToBottom_ = false;
    previousUpLineWithBuffer_ = firstLine;
    previousDownLineWithBuffer_ = Clamp(downLine + downLineBuffer - 1, downLine, currentLinesCount_ - 1);
}
