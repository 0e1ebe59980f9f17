#pragma once
// A scene camera. It renders into its target texture when the renderer runs.
//
// View space is the camera's own space without scale: +X right, +Y up, +Z forward (the engine is
// left-handed; no axis is flipped). The projection maps it to clip space with the near plane at
// z = -1 and the far plane at z = +1 (Matrix4x4::Perspective / Ortho). Viewport coordinates run
// 0..1 from the bottom-left corner; screen coordinates are pixels from the bottom-left of the
// target (or of the screen when there is none). The z of a viewport or screen point is the
// distance in front of the camera along its forward axis, in world units.
//
// Once an active camera is enabled, the engine renders every enabled camera on an active object
// that has a target texture, each frame after LateUpdate, in order of depth (lower first; equal
// depths in scene order).

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/ray.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector.h"

namespace engine {

class RenderTexture;
class RendererData;

// Implemented by components on a camera's object that take part in each of its renders (live,
// photo, recording): OnPreRender before anything is drawn, and it may change the camera's target;
// OnPostRender after the meshes, the overlays and the renderer's features. Only enabled components
// are called, in component order.
class CameraRenderCallbacks {
public:
    virtual ~CameraRenderCallbacks() = default;
    virtual void OnPreRender() {}
    virtual void OnPostRender() {}
};

// What is cleared before a camera draws. There is no sky: Skybox clears to backgroundColor as
// SolidColor does.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height, world units
    float depth = 0;
    int cullingMask = -1;  // bit n draws objects on layer n
    Color backgroundColor{0, 0, 0, 0};
    Ref<RenderTexture> targetTexture;
    // Full-screen features run over the target after the camera's meshes and overlays; none when unset.
    Ref<RendererData> rendererData;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    // Whether the application may render this camera in high dynamic range; the software renderer
    // writes 8-bit targets either way.
    bool allowHDR = true;
    // False skips the renderer features for this camera.
    bool allowPostProcessing = true;

    // Width over height of the target (of the screen without one), unless set explicitly.
    float aspect() const;
    void SetAspect(float aspect) { aspectOverride_ = aspect; }
    void ResetAspect() { aspectOverride_ = 0; }
    int pixelWidth() const;
    int pixelHeight() const;

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // From the near plane through the point, away from the camera.
    Ray ViewportPointToRay(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;

    // Renders now into the target texture (also when disabled); nothing without a target.
    void Render();

    // The first enabled camera tagged "MainCamera" on an active object, or null.
    static Camera* main();
    // Enabled cameras on active objects, in scene order.
    static std::vector<Camera*> allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    void OnEnable() override;
    std::unique_ptr<Component> Clone() const override { return CloneAs<Camera>(); }
    std::string typeName() const override { return "Camera"; }

private:
    float aspectOverride_ = 0;
};

}  // namespace engine
