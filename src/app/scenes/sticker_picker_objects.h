#pragma once
// The editor's sticker picker: the sliding panel with its handle, recent row, mode row, search field
// and the sticker and GIF grids, connected to the editor.

#include "engine/core/game_object.h"

class PostprocessController;
class StickersPanelController;

namespace app::scenes {

// Builds the picker on the editor's canvas and hands its grids and recent row to the editor.
StickersPanelController& BuildStickerPicker(engine::GameObject& canvas, PostprocessController& editor);

}  // namespace app::scenes
