/*
 * Turns the tracker's image size, preview angle and device orientation into a textured quad and
 * two matching cameras. LateUpdate picks the texture coordinates, works out the quad's scale and
 * stores it with the landscape flag. FitCamera reads that stored state, first from LateUpdate and
 * again from PictureCameraFit::OnPreRender, when the camera's aspect may differ. The sizing
 * functions are static and work from their arguments alone.
 */
#include "capture/camera_view/video_plane_controller.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/layout/orientation_notifier.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/math/quaternion.h"
#include "hub/mode_hub.h"

using FaceTracker::VisageDeviceOrientation;

// Each mirrored row is the plain row reversed, which swaps the quad's left and right corners: at
// 0, {1, 0, 3, 2} becomes {2, 3, 0, 1}. On false, order is left unwritten, so callers must test
// the result first.
bool VideoPlaneController::UVTable(int angle, bool mirrored, std::array<int, 4>& order) {
    static constexpr std::array<int, 4> kPlain[4] = {{1, 0, 3, 2}, {0, 3, 2, 1}, {3, 2, 1, 0}, {2, 1, 0, 3}};
    static constexpr std::array<int, 4> kMirrored[4] = {{2, 3, 0, 1}, {1, 2, 3, 0}, {0, 1, 2, 3}, {3, 0, 1, 2}};
    if (angle != 0 && angle != 90 && angle != 180 && angle != 270) return false;
    order = (mirrored ? kMirrored : kPlain)[angle / 90];
    return true;
}

engine::Vector3 VideoPlaneController::QuadScale(float r, bool landscape, bool externalMedia, int rotationAngle) {
    if (!externalMedia) {
        // Across and along the screen's height; held sideways the quad's x runs along the height.
        const float shown = landscape ? 1 / r : r;
        // Upright with r = 0.5625 this gives across 56.25 and along 100; sideways with r = 16/9,
        // shown is again 0.5625 and the scale becomes {100, 1, 56.25}.
        const float across = shown < 1 ? 100 * shown : 100, along = shown < 1 ? 100 : 100 / shown;
        return landscape ? engine::Vector3{along, 1, across} : engine::Vector3{across, 1, along};
    }
    bool quarter = rotationAngle == 90 || rotationAngle == -90 || rotationAngle == -270 || rotationAngle == 270;
    // Only a ratio above 1 is inverted: 4/3 at 90 degrees becomes 0.75 and gives {75, 1, 100},
    // while 0.75 stays as it is.
    if (quarter && r > 1) r = 1 / r;
    return r < 1 ? engine::Vector3{100 * r, 1, 100} : engine::Vector3{100, 1, 100 / r};
}

float VideoPlaneController::OrthographicSize(const engine::Vector3& scale, bool landscape, float aspect) {
    const float along = landscape ? scale.x : scale.z, across = landscape ? scale.z : scale.x;
    if (!(aspect > 0)) return along / 2;
    // For a 56.25 x 100 quad, aspect 0.5 gives min(100, 112.5) / 2 = 50 and crops the sides;
    // aspect 0.75 gives 75 / 2 = 37.5 and crops top and bottom.
    return std::min(along, across / aspect) / 2;
}

float VideoPlaneController::FieldOfView(const engine::Vector3& scale, float orthographicSize) {
    const float shorter = std::min(scale.x, scale.z);
    // Written as a negation so that NaN also takes the fallback, ahead of the division.
    if (!(shorter > 0)) return 60;
    return static_cast<float>(2 * std::atan(2.0 * orthographicSize / (3.0 * shorter)) * 180 / 3.14159265358979323846);
}

void VideoPlaneController::FitCamera(engine::Camera& camera) const {
    // Until LateUpdate has seen a sized image, scale_ holds no usable sizing, so the camera keeps
    // its own values.
    if (!sized_) return;
    const float size = OrthographicSize(scale_, landscape_, camera.aspect());
    if (&camera == VideoCamera.get()) camera.orthographicSize = size;
    FaceTracker::TrackerBasic* tracker = Tracker.get();
    if (tracker && &camera == tracker->Data.ObjectsCamera.get()) camera.fieldOfView = FieldOfView(scale_, size);
}

void VideoPlaneController::EnsureFit(engine::Camera* camera) {
    if (!camera) return;
    // Runs every frame, so a camera assigned later gets its component too, and one that has it
    // gets no second.
    auto& fit = camera->gameObject().GetOrAddComponent<PictureCameraFit>();
    if (fit.plane.get() != this) fit.plane = this;
}

void PictureCameraFit::OnPreRender() {
    auto* camera = gameObject().GetComponent<engine::Camera>();
    if (plane && camera && plane->isActiveAndEnabled()) plane->FitCamera(*camera);
}

void VideoPlaneController::Awake() {
    auto& mesh = engine::AssetStore::Create<engine::Mesh>();
    mesh.SetName("VideoQuad");
    mesh.SetVertices({{-0.5f, 0, 0.5f}, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}});
    // The same order as UVTable's plain row for angle 0, shown until LateUpdate sets another.
    mesh.SetUV({DefaultUVs[1], DefaultUVs[0], DefaultUVs[3], DefaultUVs[2]});
    // Clockwise as seen from the camera in front of the turned quad.
    mesh.SetTriangles({0, 3, 2, 0, 2, 1});
    quad_ = &mesh;
    gameObject().GetOrAddComponent<engine::MeshFilter>().sharedMesh = quad_;
}

void VideoPlaneController::OnDestroy() {
    // The mesh was created in Awake for this component, so it ends here with it.
    if (quad_) engine::Object::Destroy(quad_.get());
}

void VideoPlaneController::OnEnable() {
    transform().SetLocalRotation(engine::Quaternion::Euler(-90, 0, 0));
    if (CamerasParent) CamerasParent->SetRotation(engine::Quaternion::identity);
}

void VideoPlaneController::LateUpdate() {
    FaceTracker::TrackerBasic* tracker = Tracker.get();
    // Zero height would divide by zero below; returning early keeps the last sizing and texture
    // coordinates.
    if (!tracker || tracker->Data.ImageWidth == 0 || tracker->Data.ImageHeight == 0) return;

    std::array<int, 4> order;
    if (quad_ && UVTable(tracker->GetPreviewFinaleAngle(), tracker->NeedApplyMirroring(), order)) {
        std::vector<engine::Vector2> uv(4);
        for (int i = 0; i < 4; ++i) uv[i] = DefaultUVs[order[i]];
        quad_->SetUV(std::move(uv));
    }

    auto* notifier = OrientationNotifier::Instance();
    VisageDeviceOrientation orientation = notifier ? notifier->CurrOrientation : VisageDeviceOrientation::Portrait;
    const bool landscape =
        orientation == VisageDeviceOrientation::LandscapeLeft || orientation == VisageDeviceOrientation::LandscapeRight;
    if (CamerasParent) {
        float roll = orientation == VisageDeviceOrientation::LandscapeLeft    ? 90.0f
                     : orientation == VisageDeviceOrientation::LandscapeRight ? -90.0f
                                                                               : 0.0f;
        // The roll is absolute, so repeating it each frame does not add up, and returning to
        // portrait sets it back to 0.
        CamerasParent->SetRotation(engine::Quaternion::Euler(0, 0, roll));
    }

    const float r = static_cast<float>(tracker->Data.ImageWidth) / static_cast<float>(tracker->Data.ImageHeight);
    scale_ = QuadScale(r, landscape, ModeHub::TrackingFromExternalMedia.get(), tracker->Data.rotationAngle);
    landscape_ = landscape;
    // Set before the loop below, since FitCamera does nothing without it.
    sized_ = true;
    transform().SetLocalScale(scale_);
    // The screen's view now; every render of the two cameras refits them to its own target.
    for (engine::Camera* camera : {VideoCamera.get(), tracker->Data.ObjectsCamera.get()}) {
        EnsureFit(camera);
        if (camera) FitCamera(*camera);
    }
}
