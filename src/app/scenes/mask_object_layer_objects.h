#pragma once
// The mask builder's 3D-object layer: its editor and wizard on the builder's controllers, their
// screens on the builder's canvas, and the link to the library's object search.

namespace engine {
class Camera;
class GameObject;
}  // namespace engine
namespace MaskBuilder {
class DrawingController;
class MaskBuilderInstanceController;
class newMaskBuilderController;
}  // namespace MaskBuilder
class rotationObjectCtrl;

namespace app::scenes {

struct MaskObjectLayerSetup {
    engine::GameObject* controllers = nullptr;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* mainPanel = nullptr;
    engine::GameObject* tabBar = nullptr;
    engine::Camera* camera = nullptr;
    MaskBuilder::MaskBuilderInstanceController* document = nullptr;
    MaskBuilder::DrawingController* drawing = nullptr;
    MaskBuilder::newMaskBuilderController* flow = nullptr;
};

void BuildMaskObjectLayer(const MaskObjectLayerSetup& setup);
// The builder's rotation gizmo: the room's gizmo with its rings and their touches on "MBHandles".
rotationObjectCtrl& BuildBuilderRotationGizmo();

}  // namespace app::scenes
