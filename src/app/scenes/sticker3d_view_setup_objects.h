#pragma once
// The 3D-sticker scene's view setup ("Sticker3DCanvas/ViewSetup"): the materials, animations and
// texture panels, the tabs, and the save form on a canvas of its own.

namespace engine {
class Camera;
class GameObject;
}
namespace Sticker3D {
class GridController;
class StickersStateController;
}

namespace app::scenes {

void BuildSticker3DViewSetup(engine::GameObject& canvas, engine::GameObject& controller,
                             Sticker3D::StickersStateController& steps, engine::Camera& camera,
                             Sticker3D::GridController& grid);

}  // namespace app::scenes
