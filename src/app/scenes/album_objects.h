#pragma once
// The library's account side, built in code: the account panel's picture, buttons and album grid,
// the album toolbar, the album content panel with its item toolbar, the item info form and the
// save tip; and the paged album grid the album picker uses.

#include "engine/core/game_object.h"

namespace Backend {
class AccountControll;
}
class AccountControllPanel;
class NewPullableGridController;

namespace app::scenes {

// Fills the account panel and puts the album screens on the canvas after it.
void BuildAlbumObjects(AccountControllPanel& panel, Backend::AccountControll& account, engine::GameObject& canvas);
// A vertical grid of album cells over the parent; `withToolbar` gives the cells a toolbar button.
NewPullableGridController& BuildAlbumGrid(engine::GameObject& parent, bool withToolbar);

}  // namespace app::scenes
