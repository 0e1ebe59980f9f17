/*
 * Converts points between world, viewport and screen space for a scene camera. World points go
 * through the view and projection matrices to viewport coordinates and are then scaled by the
 * pixel size; the way back undoes the projection by hand from the lens fields and needs only the
 * camera-to-world matrix. Nothing is cached, so each call follows the current transform, target
 * and lens fields. Drawing is left to SceneRenderer.
 */
#include "engine/gfx/camera.h"

#include <cmath>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/scene_renderer.h"
#include "engine/math/mathf.h"

namespace engine {

int Camera::pixelWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::pixelHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }

// An override of zero or less counts as unset, which is how ResetAspect works. A target with an
// empty side gives 1 instead of a division by zero.
float Camera::aspect() const {
    if (aspectOverride_ > 0) return aspectOverride_;
    int w = pixelWidth(), h = pixelHeight();
    return w > 0 && h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    return Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::one);
}

Matrix4x4 Camera::worldToCameraMatrix() const { return cameraToWorldMatrix().inverse(); }

Matrix4x4 Camera::projectionMatrix() const {
    float a = aspect();
    if (orthographic) {
        // The size is half the height: 5 with an aspect of 2 shows x from -10 to 10 and y from -5
        // to 5.
        float h = orthographicSize, w = orthographicSize * a;
        return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
    Vector4 clip = projectionMatrix() * Vector4(view.x, view.y, view.z, 1.0f);
    // In perspective, w reaches zero in the camera's own plane; the tiny substitute avoids
    // dividing by it.
    float w = std::fabs(clip.w) < 1e-20f ? 1e-20f : clip.w;
    // z is the view distance, not the projected depth, because ViewportToWorldPoint needs it to
    // invert this.
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, view.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    float w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
    return {w > 0 ? s.x / w : 0.0f, h > 0 ? s.y / h : 0.0f, s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    float nx = 2.0f * v.x - 1.0f, ny = 2.0f * v.y - 1.0f;
    Vector3 view;
    if (orthographic) {
        view = {nx * orthographicSize * aspect(), ny * orthographicSize, v.z};
    } else {
        float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
        // Half the view height at distance z is t * z: with a 90 degree field of view and z = 2,
        // the top edge (v.y = 1) lies 2 units up.
        view = {nx * t * aspect() * v.z, ny * t * v.z, v.z};
    }
    return cameraToWorldMatrix().MultiplyPoint3x4(view);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& v) const {
    // The z passed in is ignored; the near distance replaces it.
    Vector3 onNear = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
    if (orthographic) return Ray(onNear, transform().forward());
    return Ray(onNear, onNear - transform().position());
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

void Camera::Render() { SceneRenderer::RenderCamera(*this); }

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* camera : GameObject::FindObjectsOfType<Camera>())
        if (camera->enabled()) out.push_back(camera);
    return out;
}

Camera* Camera::main() {
    for (Camera* camera : allCameras())
        if (camera->gameObject().tag == "MainCamera") return camera;
    return nullptr;
}

void Camera::OnEnable() { SceneRenderer::EnsureInstalled(); }

}  // namespace engine
