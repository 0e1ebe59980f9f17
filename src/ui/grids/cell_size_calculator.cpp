/*
 * Sizes and spaces grid cells from the grid's own rectangle, once when each component starts.
 * Cells and gaps together fill the constrained direction, and the other side follows from the
 * aspect, which is width over height.
 */
#include "ui/grids/cell_size_calculator.h"

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gui/rect_transform.h"

namespace {
std::string GrandparentName(const engine::Transform& t) {
    const engine::Transform* p = t.parent();
    const engine::Transform* g = p ? p->parent() : nullptr;
    return g ? g->gameObject().name() : std::string();
}
}  // namespace

void CellSizeCalculator::Remap(const engine::CloneMap& map) { map.Remap(additionaGridLayoutGroup); }

void CellSizeCalculator::Start() {
    auto* grid = gameObject().GetComponent<engine::GridLayoutGroup>();
    auto* rt = engine::AsRectTransform(transform());
    if (!grid || !rt) return;
    const int n = grid->constraintCount();
    engine::Log::Info("constraint count - " + std::to_string(n) + ", go name - " + GrandparentName(transform()));
    const engine::Rect own = rt->rect();
    const bool columns = grid->constraint() == engine::GridLayoutGroup::Constraint::FixedColumnCount;
    // A zero aspect would divide by zero below, and an empty rectangle leaves no room to share
    // out.
    if (aspect <= 0 || (columns ? own.width : own.height) <= 0) {
        engine::Log::Warning("CellSizeCalculator: aspect " + std::to_string(aspect) + " or an empty rectangle on " +
                             gameObject().name() + "; cell size left as it is");
        return;
    }
    engine::Vector2 size;
    if (columns) {
        // n cells have n - 1 gaps between them: width 320, spacing 10 and 3 columns give (320 -
        // 20) / 3 = 100, and aspect 2 makes the height 50.
        size.x = (own.width - grid->spacing().x * static_cast<float>(n - 1)) / static_cast<float>(n);
        size.y = size.x / aspect;
    } else {
        size.y = (own.height - grid->spacing().y * static_cast<float>(n - 1)) / static_cast<float>(n);
        size.x = aspect * size.y;
    }
    grid->SetCellSize(size);
    // The second grid takes the same size; its own rectangle and spacing are not considered.
    if (auto* extra = additionaGridLayoutGroup.get()) extra->SetCellSize(size);
}

void GridSpacing::Start() {
    auto* grid = gameObject().GetComponent<engine::GridLayoutGroup>();
    auto* rt = engine::AsRectTransform(transform());
    if (!grid || !rt) return;
    const engine::Rect own = rt->rect();
    // The values are fractions of the rectangle: 0.02 of a width of 500 gives a gap of 10.
    grid->SetSpacing({spacingPercentage.x * own.width, spacingPercentage.y * own.height});
}
