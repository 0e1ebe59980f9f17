#include "capture/camera_view/video_plane_controller.h"

#include "engine/core/game_object.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/primitives.h"
#include "engine/math/quaternion.h"

void VideoPlaneController::Awake() {
    plain_ = &engine::Primitives::Quad();
    auto& mirrored = engine::Primitives::Quad();
    std::vector<engine::Vector2> uv = mirrored.uv();
    for (auto& t : uv) t.x = 1 - t.x;
    mirrored.SetUV(uv);
    mirrored_ = &mirrored;
    gameObject().GetOrAddComponent<engine::MeshFilter>().sharedMesh = plain_;
}

void VideoPlaneController::OnDestroy() {
    if (plain_) engine::Object::Destroy(plain_.get());
    if (mirrored_) engine::Object::Destroy(mirrored_.get());
}

void VideoPlaneController::LateUpdate() {
    if (!tracker) return;
    int angle = tracker->GetPreviewFinaleAngle();
    bool sideways = angle == 90 || angle == 270;
    const engine::Texture* frame = tracker->CamTexture.get();
    float aspect = frame && frame->height() > 0 ? static_cast<float>(frame->width()) / frame->height()
                                                : planeWidth / planeHeight;
    // The picture is shown at the plane's height with its own aspect; after a quarter turn the
    // quad's height runs across the screen.
    float sx = sideways ? planeHeight : planeHeight * aspect;
    float sy = sideways ? planeHeight / aspect : planeHeight;
    transform().SetLocalRotation(engine::Quaternion::Euler(0, 0, static_cast<float>(-angle)));
    transform().SetLocalScale({sx, sy, 1});
    if (auto* filter = GetComponent<engine::MeshFilter>())
        filter->sharedMesh = tracker->NeedApplyMirroring() ? mirrored_ : plain_;
}
