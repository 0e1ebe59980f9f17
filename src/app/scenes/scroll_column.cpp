/*
 * Builds a list that grows with its children: the layout group stacks them, the size fitter sets
 * the list's height to the height they need, and the scroll rect moves the list within the masked
 * view.
 */
#include "app/scenes/scroll_column.h"

#include "app/scenes/ui_build.h"
#include "engine/gui/content_size_fitter.h"
#include "engine/gui/layout_group.h"
#include "engine/gui/mask.h"
#include "engine/gui/scroll_rect.h"

namespace app::scenes {

engine::GameObject& ScrollColumn(const char* name, engine::GameObject& parent, engine::Vector2 min, engine::Vector2 max) {
    auto& view = ui::Area(name, parent, min, max);
    view.AddComponent<engine::RectMask2D>();
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    scroll.horizontal = false;
    auto& list = ui::Ui("List", view);
    auto& rect = *engine::AsRectTransform(list.transform());
    rect.SetAnchorMin({0, 1});
    rect.SetAnchorMax({1, 1});
    // With anchors and pivot at the top edge, the list lengthens downwards and its first child
    // stays in place.
    rect.SetPivot({0.5f, 1});
    rect.SetSizeDelta({0, 0});
    auto& layout = list.AddComponent<engine::VerticalLayoutGroup>();
    layout.SetSpacing(ui::Units(8));
    layout.SetChildControlHeight(false);
    layout.SetChildForceExpandHeight(false);
    layout.SetChildAlignment(engine::TextAnchor::UpperCenter);
    list.AddComponent<engine::ContentSizeFitter>().SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
    scroll.content = &rect;
    return list;
}

}  // namespace app::scenes
