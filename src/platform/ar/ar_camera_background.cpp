/*
 * Shows the device camera's picture behind the AR camera by means of a separate camera and a
 * textured quad. Build makes that rig once, on the first enable or the first backgroundCamera()
 * call; OnEnable chooses the device, starts the picture and switches the rig on, and OnDisable
 * stops both but keeps them for the next time. Fit runs on enable and in every LateUpdate, so the
 * rig follows changes to the AR camera's target and depth and to the picture's size.
 */
#include "platform/ar/ar_camera_background.h"

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/primitives.h"
#include "engine/gfx/renderer.h"
#include "platform/ar/ar_camera_manager.h"
#include "platform/camera/camera_texture.h"

namespace platform::ar {

// Takes the first device that faces the wanted way, the rear when there is no camera manager. The
// name is empty when no device matches.
std::string ARCameraBackground::DeviceName() const {
    const auto* manager = GetComponent<ARCameraManager>();
    const bool user = manager && manager->requestedFacingDirection == CameraFacingDirection::User;
    for (const auto& device : platform::camera::CameraSystem::devices())
        if (device.isFrontFacing == user) return device.name;
    return {};
}

void ARCameraBackground::Build() {
    // A rig of its own far below the room, out of reach of the AR camera's view.
    auto& go = engine::GameObject::Create("ARBackgroundCamera");
    go.SetActive(false);
    go.transform().SetPosition({0, -5000, 0});
    auto& camera = go.AddComponent<engine::Camera>();
    camera.orthographic = true;
    // Half the view's height: the view is one unit high and as wide as its aspect, which are the
    // units Fit scales the quad in.
    camera.orthographicSize = 0.5f;
    camera.nearClipPlane = 0.01f;
    camera.farClipPlane = 2;
    camera.clearFlags = engine::CameraClearFlags::SolidColor;
    camera.backgroundColor = {0, 0, 0, 1};
    camera.cullingMask = 1 << backgroundLayer;
    camera_ = &camera;
    auto& quad = engine::GameObject::Create("ARBackgroundQuad", &go.transform());
    quad.layer = backgroundLayer;
    // One unit ahead, between the near plane at 0.01 and the far plane at 2.
    quad.transform().SetLocalPosition({0, 0, 1});
    quad.AddComponent<engine::MeshFilter>().sharedMesh = &engine::Primitives::Quad();
    auto& material = engine::AssetStore::Create<engine::Material>("Unlit/Texture");
    material.SetName("ARBackground");
    material_ = &material;
    quad.AddComponent<engine::MeshRenderer>().SetSharedMaterial(&material);
    quad_ = &quad;
}

engine::Camera* ARCameraBackground::backgroundCamera() {
    if (!camera_) Build();
    return camera_.get();
}

void ARCameraBackground::OnEnable() {
    if (!camera_) Build();
    camera_->gameObject().SetActive(true);
    // The facing is read only here, so a change made while enabled takes effect at the next
    // enable. A picture of the same device is reused; one of another device is destroyed first.
    const std::string device = DeviceName();
    if (picture_ && picture_->deviceName() != device) {
        engine::Object::Destroy(picture_.get());
        picture_ = nullptr;
    }
    if (!picture_) picture_ = &engine::AssetStore::Create<platform::camera::CameraTexture>(device);
    std::string error;
    if (!picture_->Play(&error)) engine::Log::Warning("ARCameraBackground: " + error);
    material_->SetMainTexture(picture_.get());
    Fit();
}

void ARCameraBackground::OnDisable() {
    if (picture_) picture_->Stop();
    if (camera_) camera_->gameObject().SetActive(false);
}

void ARCameraBackground::OnDestroy() {
    // The rig was created without a parent, so it does not go away with this component's object
    // and has to be destroyed here, as do the picture and the material.
    if (picture_) engine::Object::Destroy(picture_.get());
    if (material_) engine::Object::Destroy(material_.get());
    if (camera_) engine::Object::Destroy(&camera_->gameObject());
}

void ARCameraBackground::LateUpdate() { Fit(); }

// Follows the AR camera's target and depth and covers its view with the picture.
void ARCameraBackground::Fit() {
    auto* ar = GetComponent<engine::Camera>();
    if (!camera_ || !quad_) return;
    if (ar) {
        ar->clearFlags = engine::CameraClearFlags::Depth;
        camera_->targetTexture = ar->targetTexture;
        // One lower makes the background draw first; the AR camera then clears only depth, which
        // leaves the picture standing behind its own.
        camera_->depth = ar->depth - 1;
    }
    const float aspect = camera_->aspect();
    float frame = picture_ && picture_->height() > 0 ? float(picture_->width()) / float(picture_->height()) : aspect;
    // Also catches a width of 0 and NaN, so the division below cannot blow up.
    if (!(frame > 0)) frame = 1;
    const bool wider = frame > aspect;
    // The quad keeps the ratio `frame` and covers the view, and the excess falls outside. A 16:9
    // picture in a view of aspect 0.5 gets 1.78 by 1 and loses its sides; a 4:3 picture in a view
    // of aspect 2 gets 2 by 1.5 and loses top and bottom.
    quad_->transform().SetLocalScale({wider ? frame : aspect, wider ? 1.f : aspect / frame, 1});
}

}  // namespace platform::ar
