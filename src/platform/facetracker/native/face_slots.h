#pragma once
// Keeps detected faces in stable slots from frame to frame: a detection takes the slot whose last face
// centre is nearest (within the mean of the two box widths), new faces take the lowest free slot, and a
// slot that finds no detection keeps its last face until it has missed maxMissedFrames frames in a row.

#include <array>
#include <vector>

#include "platform/facetracker/face_tracker_abi.h"
#include "platform/facetracker/native/cascade_detector.h"

namespace platform::native_tracker {

struct FaceSlot {
    bool tracked = false;
    int missedFrames = 0;
    Detection face;  // the last face seen; roll kept from earlier frames when the eyes were not found
};

class FaceSlots {
public:
    void Reset() { slots_ = {}; }
    // One frame's detections; slots at or above maxFaces stay empty.
    void Update(const std::vector<Detection>& detections, int maxFaces, int maxMissedFrames);
    const FaceSlot& slot(int i) const { return slots_[i]; }

private:
    std::array<FaceSlot, facetracker::kMaxFaces> slots_{};
};

}  // namespace platform::native_tracker
