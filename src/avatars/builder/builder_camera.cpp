/*
 * Turns finger events into movement of the builder's view and renders the preview picture. A touch
 * that starts inside the active panel sets move, and drags then turn and raise the pivot until it
 * is cleared. A pinch shifts Cam along z and derives zoomVal, which in turn scales the height
 * limits that ClampHeight applies after both gestures.
 */
#include "avatars/builder/builder_camera.h"

#include <algorithm>
#include <array>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/rect_transform.h"
#include "ui/input/global_events.h"

namespace Velmorant::Avatars {

void AvatarFaceBuilderCameraController::ActivateCameraControlls() {
    auto* events = GlobalEvents::Instance();
    if (!events || subscribed_) return;
    events->FingerMoveStarted.Add(this, &AvatarFaceBuilderCameraController::OnTouchEnter);
    events->FingerMoveEnded.Add(this, &AvatarFaceBuilderCameraController::OnTouchExit);
    events->MoveFinger.Add(this, &AvatarFaceBuilderCameraController::OnTouchMove);
    events->Pinching.Add(this, &AvatarFaceBuilderCameraController::OnPinch);
    subscribed_ = true;
}

void AvatarFaceBuilderCameraController::DeactivateCameraControlls() {
    auto* events = GlobalEvents::Instance();
    if (!events || !subscribed_) return;
    events->FingerMoveStarted.Remove(this, &AvatarFaceBuilderCameraController::OnTouchEnter);
    events->FingerMoveEnded.Remove(this, &AvatarFaceBuilderCameraController::OnTouchExit);
    events->MoveFinger.Remove(this, &AvatarFaceBuilderCameraController::OnTouchMove);
    events->Pinching.Remove(this, &AvatarFaceBuilderCameraController::OnPinch);
    subscribed_ = false;
    // Ends a drag cut off by deactivation, which would otherwise carry on at the next activation
    // without a new touch inside the panel.
    move = false;
}

void AvatarFaceBuilderCameraController::ResetCamera() {
    if (!cameraPivot) return;
    cameraPivot->SetRotation(engine::Quaternion::identity);
    cameraPivot->SetPosition({0, 0, 0});
}

void AvatarFaceBuilderCameraController::SetCustomZoom(float zoom, float yOffset) {
    if (!cameraPivot) return;
    const engine::Vector3 p = cameraPivot->localPosition();
    cameraPivot->SetLocalPosition({p.x, yOffset, zoom});
}

void AvatarFaceBuilderCameraController::OnTouchEnter(engine::Vector2 p) {
    const engine::Ref<engine::RectTransform>& area = mainPreview ? panel : morphCPabel;
    if (!area) return;
    std::array<engine::Vector3, 4> corners;
    area->GetWorldCorners(corners);
    const float left = corners[0].x, bottom = corners[0].y, right = corners[2].x, top = corners[2].y;
    // The corners are compared with the finger position directly, so both must be in the same
    // units. The lower edge is raised by a tenth of its own coordinate: with bottom at 200 a drag
    // starts only above 220, with bottom at 0 there is no margin.
    if (p.y > 1.1f * bottom && p.y < top && p.x > left && p.x < right) {
        move = true;
        lastPos = p;
    }
}

void AvatarFaceBuilderCameraController::ClampHeight() {
    if (!cameraPivot) return;
    engine::Vector3 p = cameraPivot->position();
    // The limits shrink with zoomVal: at 0.5 the pivot has half its height range, and at 0 it is
    // held at height 0. std::clamp needs minY to be no greater than maxY.
    p.y = std::clamp(p.y, minY * zoomVal, maxY * zoomVal);
    cameraPivot->SetPosition(p);
}

void AvatarFaceBuilderCameraController::OnTouchMove(engine::Vector2 d) {
    if (!move || !cameraPivot) return;
    engine::Vector3 angles = cameraPivot->localEulerAngles();
    angles.y += d.x * speedMulti;
    cameraPivot->SetLocalEulerAngles(angles);
    engine::Vector3 p = cameraPivot->position();
    // A d.y of 50 lowers the pivot by 5 before the clamp.
    p.y += -d.y / 10;
    cameraPivot->SetPosition(p);
    ClampHeight();
}

void AvatarFaceBuilderCameraController::OnPinch(float d) {
    if (!Cam) return;
    engine::Vector3 p = Cam->localPosition();
    p.z = std::clamp(p.z + d / 5, minZ, maxZ);
    Cam->SetLocalPosition(p);
    // zoomVal is the place of z within its range: with limits -10 and -2, z = -4 gives 6 / 8 =
    // 0.75. Equal limits would divide by zero and give 0 instead. The height is clamped again
    // because a smaller zoomVal may leave the pivot outside its new limits.
    zoomVal = maxZ == minZ ? 0 : std::clamp((p.z - minZ) / (maxZ - minZ), 0.0f, 1.0f);
    ClampHeight();
}

// Null without a camera. Otherwise the caller has to destroy the returned texture, as
// AvatarBuilder does in DropPreview.
engine::Texture2D* AvatarFaceBuilderCameraController::CaptureFrame() {
    engine::Camera* camera = Cam ? Cam->gameObject().GetComponent<engine::Camera>() : nullptr;
    if (!camera) return nullptr;
    for (auto& go : background)
        if (go) go->SetActive(false);
    // A depth buffer, so the eyes and mouth are hidden by the face where they lie behind it.
    auto& target = engine::AssetStore::Create<engine::RenderTexture>(1024, 1024, 24);
    target.Create();
    engine::RenderTexture* previous = camera->targetTexture.get();
    camera->targetTexture = &target;
    camera->allowPostProcessing = false;
    camera->Render();
    camera->allowPostProcessing = true;
    // The camera gets its former target back before the temporary one is destroyed, so it never
    // points at a dead texture. The pixels are likewise copied out first.
    camera->targetTexture = previous;
    engine::Texture2D& picture = engine::Graphics::ToTexture2D(target);
    engine::Object::DestroyImmediate(&target);
    for (auto& go : background)
        if (go) go->SetActive(true);
    return &picture;
}

}  // namespace Velmorant::Avatars
