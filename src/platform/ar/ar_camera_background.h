#pragma once
// Draws the device camera's picture behind the AR camera on its object: a background camera (its
// own rig far from the room, orthographic, one depth lower, same target) shows the picture on a quad on
// `backgroundLayer`, scaled to cover the view with its aspect kept; the AR camera then clears
// only depth. The picture comes from the rear camera, or the front one when the camera manager on
// the same object faces the user.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
class GameObject;
class Material;
}
namespace platform::camera {
class CameraTexture;
}

namespace platform::ar {

class ARCameraBackground : public engine::Component {
public:
    int backgroundLayer = 31;

    // The playing picture, or null.
    platform::camera::CameraTexture* picture() const { return picture_.get(); }
    // The camera that draws the picture; built switched off on the first ask, so that it can be
    // listed before the background first shows. It is on while this component is enabled.
    engine::Camera* backgroundCamera();

    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<ARCameraBackground>(); }
    std::string typeName() const override { return "ARCameraBackground"; }

private:
    void Build();
    void Fit();
    std::string DeviceName() const;
    engine::Ref<platform::camera::CameraTexture> picture_;
    engine::Ref<engine::Camera> camera_;
    engine::Ref<engine::GameObject> quad_;
    engine::Ref<engine::Material> material_;
};

}  // namespace platform::ar
