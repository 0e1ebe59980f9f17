#pragma once
// A paged, recycling grid built in code: the view masks and scrolls vertically, its content lays
// cells out `columns` a row, and the paging adapter feeds the pooled grid copies of the template.

#include "engine/core/game_object.h"
#include "engine/gui/grid_layout_group.h"
#include "engine/gui/mask.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/scroll_rect.h"
#include "ui/grids/cell_size_calculator.h"
#include "ui/grids/new_pullable_grid_controller.h"

namespace app::scenes {

inline NewPullableGridController& PagedGridView(engine::GameObject& view, int columns,
                                                engine::GameObject& cellTemplate) {
    view.AddComponent<engine::RectMask2D>();
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    scroll.horizontal = false;
    engine::GameObject& content = engine::CreateUIObject("Content", &view.transform());
    auto& contentRect = *engine::AsRectTransform(content.transform());
    contentRect.SetAnchorMin({0, 1});
    contentRect.SetAnchorMax({1, 1});
    contentRect.SetPivot({0.5f, 1});
    contentRect.SetSizeDelta({0, 0});
    scroll.content = &contentRect;
    auto& layout = content.AddComponent<engine::GridLayoutGroup>();
    layout.SetConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount);
    layout.SetConstraintCount(columns);
    content.AddComponent<CellSizeCalculator>();
    auto& pooled = view.AddComponent<NewPooledScrollView>();
    pooled.gridLayout = &layout;
    pooled.cellTemplate = &cellTemplate;
    pooled.bufferRows = 1;
    auto& adapter = view.AddComponent<NewPullableGridController>();
    adapter.Grid = &pooled;
    return adapter;
}

}  // namespace app::scenes
