#pragma once
// The on-screen camera picture: a quad that turns and mirrors itself as the face tracker says.

#include "engine/core/component.h"
#include "facetracking/tracker/tracker_basic.h"

class VideoPlaneController : public engine::Component {
public:
    engine::Ref<FaceTracker::TrackerBasic> tracker;
    // Size of the picture the quad must cover, in world units at the picture camera.
    float planeWidth = 1, planeHeight = 1;

    void LateUpdate() override;
};
