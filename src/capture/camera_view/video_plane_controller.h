#pragma once
// The on-screen camera picture: a quad that turns itself, and mirrors its picture, as the face
// tracker says.

#include "engine/core/component.h"
#include "engine/gfx/mesh.h"
#include "facetracking/tracker/tracker_basic.h"

class VideoPlaneController : public engine::Component {
public:
    engine::Ref<FaceTracker::TrackerBasic> tracker;
    // Height of the shown picture in world units at the picture camera; the width follows the
    // picture's aspect (planeWidth / planeHeight until a picture arrives).
    float planeWidth = 1, planeHeight = 1;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // Mirroring swaps the texture coordinates, not the geometry, so the quad keeps facing the camera.
    engine::Ref<engine::Mesh> plain_, mirrored_;
};
