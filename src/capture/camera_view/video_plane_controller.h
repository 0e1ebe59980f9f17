#pragma once
// The on-screen camera picture: a unit quad filmed by the orthographic picture camera. Every frame
// it turns and mirrors its picture through its texture coordinates (the tracker's preview angle and
// mirroring), takes the picture's aspect ratio, sizes the picture camera so that the picture's long
// side fills the screen's height, and turns the scene cameras with a device held sideways.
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

class VideoPlaneController : public engine::Component {
public:
    engine::Ref<FaceTracker::TrackerBasic> Tracker;
    engine::Ref<engine::Transform> CamerasParent;
    engine::Ref<engine::Camera> VideoCamera;
    std::array<engine::Vector2, 4> DefaultUVs = {engine::Vector2{0, 0}, {0, 1}, {1, 1}, {1, 0}};

    // Indices into DefaultUVs for the quad's four vertices, for a preview angle (0, 90, 180, 270)
    // and mirroring; false for any other angle (the coordinates stay as they are).
    static bool UVTable(int angle, bool mirrored, std::array<int, 4>& order);
    // The quad's scale for a picture of width / height `ratio`: the camera feed, or a gallery
    // picture with its rotation angle.
    static engine::Vector3 QuadScale(float ratio, bool landscape, bool externalMedia, int rotationAngle);
    // Half the quad's extent along the screen's height.
    static float OrthographicSize(const engine::Vector3& scale, bool landscape);

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::Mesh> quad_;
};
