#pragma once
// The objects of the 3D-sticker scene: its canvas with the step panels, the preview camera with
// its grid, the gizmo and the step machine that runs them.

namespace engine {
class GameObject;
}

namespace app::scenes {

// Builds everything under "Sticker3DCanvas" and "PreviewCameraParent"; returns the canvas.
engine::GameObject& BuildSticker3DObjects();

}  // namespace app::scenes
