#pragma once
// The paged result grid the content screens share: a masked, vertically scrolling grid of copies of
// a cell template, pooled, with the paging adapter that owners listen to.

namespace engine {
class GameObject;
}
class NewPullableGridController;

namespace app::scenes {

// Built on `view` (which the grid fills): columns cells a row, sized by the view's width.
NewPullableGridController& BuildPagedGrid(engine::GameObject& view, engine::GameObject& cellTemplate, int columns);

}  // namespace app::scenes
