#pragma once
// Faces in one upright grey frame, found with cascade classifiers. The face cascade's candidates count as
// faces only when an eye shows in their upper part and a second frontal-face cascade finds them again
// (either cascade alone fires on shirts, helmets and the like). For each face: the box, the roll from
// the two eyes and how far the mouth is open.

#include <memory>
#include <string>
#include <vector>

#include "platform/facetracker/native/grey_frame.h"
#include "platform/facetracker/native/tracker_config.h"

namespace platform::native_tracker {

struct FaceBox {
    float x = 0.0f;  // left edge, pixels from the frame's left
    float y = 0.0f;  // top edge, pixels from the frame's top
    float width = 0.0f;
    float height = 0.0f;

    float centreX() const { return x + width * 0.5f; }
    float centreY() const { return y + height * 0.5f; }
};

struct Detection {
    FaceBox box;
    bool eyesFound = false;
    float roll = 0.0f;       // radians, > 0 counter-clockwise in the picture; 0 without eyes
    float mouthOpen = 0.0f;  // 0..1 from the mouth box's height; 0 without a mouth
};

class CascadeDetector {
public:
    CascadeDetector();
    ~CascadeDetector();
    CascadeDetector(const CascadeDetector&) = delete;
    CascadeDetector& operator=(const CascadeDetector&) = delete;

    // Loads the four cascades; false with a message naming the file that failed.
    bool Load(const DetectorSettings& settings, std::string& error);

    // Confirmed faces, largest first, at most maxFaces: anywhere in the frame from minSide pixels wide,
    // and around each box of `near` (from the frame of the same size before; in a square of three
    // times its width) faces from 0.7 of that box's width, none below `smallest` (nor the cascade's 24
    // pixels). A candidate of about the place and size of a box of `seen` (faces confirmed in the
    // frame before) is not confirmed again; it still needs an eye.
    std::vector<Detection> Detect(const GreyFrame& frame, int maxFaces, int smallest, int minSide,
                                  const std::vector<FaceBox>& near = {}, const std::vector<FaceBox>& seen = {});

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::native_tracker
