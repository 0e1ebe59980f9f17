#pragma once
// The on-screen camera picture: a unit quad filmed by the orthographic picture camera. Every frame
// it turns and mirrors its picture through its texture coordinates (the tracker's preview angle and
// mirroring), takes the picture's proportions, sizes the picture camera so that the picture covers
// the view (cropped, never stretched or barred), gives the objects camera the field of view that
// matches, and turns the scene cameras with a device held sideways.
//
// The quad is the unit square of the x-z plane (normal +y) turned -90 degrees about x, so it faces
// a camera looking along +z with local +z up; its vertices are top left, bottom left, bottom right,
// top right, in that order, and take the texture coordinates of `UVTable`.

#include <array>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/mesh.h"
#include "facetracking/tracker/tracker_basic.h"

class PictureCameraFit;

class VideoPlaneController : public engine::Component {
public:
    engine::Ref<FaceTracker::TrackerBasic> Tracker;
    engine::Ref<engine::Transform> CamerasParent;
    engine::Ref<engine::Camera> VideoCamera;
    std::array<engine::Vector2, 4> DefaultUVs = {engine::Vector2{0, 0}, {0, 1}, {1, 1}, {1, 0}};

    // Indices into DefaultUVs for the quad's four vertices, for a preview angle (0, 90, 180, 270)
    // and mirroring; false for any other angle (the coordinates stay as they are).
    static bool UVTable(int angle, bool mirrored, std::array<int, 4>& order);
    // The quad's scale for a working image of width / height `ratio`, its longer side 100. The camera
    // feed keeps the frame's proportions as the screen shows it (held sideways the working image is
    // turned and the frame on the screen is not); a gallery picture is turned by its rotation angle.
    static engine::Vector3 QuadScale(float ratio, bool landscape, bool externalMedia, int rotationAngle);
    // Half the extent along the screen's height that a view of `aspect` (width / height) shows: the
    // quad's extent along the screen's height, less when the view is wider than the quad, so that the
    // quad covers it.
    static float OrthographicSize(const engine::Vector3& scale, bool landscape, float aspect);
    // The objects camera's vertical field of view, in degrees, over a view showing 2 x
    // `orthographicSize` of the quad along the screen's height: the tracker's focal length is 1.5
    // times the picture's shorter side, so tan(fov / 2) = 2 x size / (3 x the quad's shorter side).
    static float FieldOfView(const engine::Vector3& scale, float orthographicSize);

    // Fits the picture camera's orthographic size, or the objects camera's field of view, to the view
    // the camera renders into now: the screen each frame, and a photo's or a recording's target
    // before each of their renders (PictureCameraFit).
    void FitCamera(engine::Camera& camera) const;

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void EnsureFit(engine::Camera* camera);

    engine::Ref<engine::Mesh> quad_;
    bool sized_ = false;  // scale_ and landscape_ hold the last frame's sizing
    engine::Vector3 scale_;
    bool landscape_ = false;
};

// On the picture camera and the objects camera: before each of their renders (live, photo,
// recording) the picture quad fits the camera to that render's target.
class PictureCameraFit : public engine::Component, public engine::CameraRenderCallbacks {
public:
    engine::Ref<VideoPlaneController> plane;

    void OnPreRender() override;
};
