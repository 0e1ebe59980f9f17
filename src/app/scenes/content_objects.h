#pragma once
// The camera screen's content: the recently-used store with the loader that seeds the defaults,
// the start panel's switch and the content strip above the shutter.

class ModeController;
class RecordingContentUI;
namespace engine {
class GameObject;
}

namespace app::scenes {

void BuildContentObjects(ModeController& modes);
// A content tile with its picture, border and caption, kept inactive under `parent`.
RecordingContentUI& BuildTileTemplate(engine::GameObject& parent);
// A row of tiles over the whole parent, laid out left to right at their own size.
engine::GameObject& TileRow(const char* name, engine::GameObject& parent);

}  // namespace app::scenes
