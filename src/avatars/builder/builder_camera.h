#pragma once
// The camera that looks at the head being built: it hangs on a pivot, orbits with horizontal
// drags, slides the pivot with vertical ones and zooms with a pinch, within the scene's limits;
// drags count only when they begin inside the active preview area.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace engine {
class Camera;
class GameObject;
class RectTransform;
class Texture2D;
class Transform;
}  // namespace engine

namespace Velmorant::Avatars {

class AvatarFaceBuilderCameraController : public engine::Component {
public:
    engine::Ref<engine::Transform> Cam;
    engine::Ref<engine::Transform> cameraPivot;
    engine::Ref<engine::RectTransform> panel, morphCPabel;
    std::vector<engine::Ref<engine::GameObject>> background;
    float speedMulti = 50;
    float minZ = 0.25f, maxZ = 0.6f;
    float minY = -0.08f, maxY = 0.08f;

    float zoomVal = 0;
    bool move = false;
    engine::Vector2 lastPos{};
    bool mainPreview = true;

    void OnEnable() override { ActivateCameraControlls(); }
    void OnDisable() override { DeactivateCameraControlls(); }
    void ActivateCameraControlls();
    void DeactivateCameraControlls();
    void ChangePreview(bool main) { mainPreview = main; }
    void ResetCamera();
    void SetCustomZoom(float zoom, float yOffset);
    // A 1024 x 1024 picture of the head without background or post-processing; the caller owns it.
    engine::Texture2D* CaptureFrame();

    void OnTouchEnter(engine::Vector2 p);
    void OnTouchExit() { move = false; }
    void OnTouchMove(engine::Vector2 inches);
    void OnPinch(float inches);

    std::string typeName() const override { return "AvatarFaceBuilderCameraController"; }

private:
    void ClampHeight();
    bool subscribed_ = false;
};

}  // namespace Velmorant::Avatars
