/*
 * Follows the box each frame, then turns the pivot and sets the scale from the camera's position.
 */
#include "arworld/sticker_lift.h"

#include "engine/core/clone_map.h"
#include "engine/core/transform.h"

void stickerLift::Awake() { transform().SetLocalScale(engine::Vector3::one * 0.0001f); }

void stickerLift::Update() {
    // Runs before the camera check, so the handle follows even without a camera.
    FollowBox();
    if (!arCamera) return;
    const engine::Vector3 eye = arCamera->transform().position();
    if (rPivot) {
        rPivot->LookAt(eye, engine::Vector3::up);
        rPivot->Rotate({0, 180, 0});
    }
    const float d = engine::Vector3::Distance(transform().position(), eye);
    // At distance 1.5 the scale is 0.03; at 0.01 or nearer the last scale stays.
    if (d > 0.01f) transform().SetLocalScale(engine::Vector3::one * (0.02f * d));
}

void stickerLift::Remap(const engine::CloneMap& map) {
    RemapHandle(map);
    map.Remap(arCamera);
    map.Remap(rPivot);
}
