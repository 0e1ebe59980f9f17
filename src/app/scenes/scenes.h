#pragma once
// The application's scenes, built in code: one function per scene lists its objects in the order
// the behaviour relies on, with their components and the values an editor would have set.

namespace engine {
class Scene;
}

namespace app::scenes {

void BuildStartScene(engine::Scene& scene);
void BuildCameraScene(engine::Scene& scene);
void BuildSticker3DScene(engine::Scene& scene);
// The head deformation tools, in the build only with the developer panels.
void BuildHeadDeformScene(engine::Scene& scene);

// Registers the three scenes in build order: 0 start, 1 camera ("main"), 2 3D sticker, and names
// the application's layers.
void RegisterBuildScenes();

}  // namespace app::scenes
