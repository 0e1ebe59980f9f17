/*
 * Matches one frame's detections to the faces already held, greedily by distance. Pairs of a
 * tracked slot and a nearby detection are gathered and sorted, the nearest are taken first,
 * leftover detections open free slots, and a last pass ages or clears the slots nothing took. The
 * slotTaken and detectionTaken flags carry the outcome from pass to pass, so the order of the
 * passes matters.
 */
#include "platform/facetracker/native/face_slots.h"

#include <algorithm>
#include <cmath>

namespace platform::native_tracker {

void FaceSlots::Update(const std::vector<Detection>& detections, int maxFaces, int maxMissedFrames) {
    maxFaces = std::clamp(maxFaces, 0, facetracker::kMaxFaces);
    struct Pair {
        float distance;
        int slot;
        size_t detection;
    };
    std::vector<Pair> pairs;
    for (int s = 0; s < maxFaces; ++s) {
        if (!slots_[s].tracked) continue;
        const FaceBox& a = slots_[s].face.box;
        for (size_t d = 0; d < detections.size(); ++d) {
            const FaceBox& b = detections[d].box;
            float distance = std::hypot(a.centreX() - b.centreX(), a.centreY() - b.centreY());
            // Boxes 100 and 140 wide can pair only while their centres are less than 120 apart.
            if (distance < 0.5f * (a.width + b.width)) pairs.push_back({distance, s, d});
        }
    }
    // Stable, so equal distances keep the order of slot, then detection, and the outcome is
    // repeatable.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const Pair& x, const Pair& y) { return x.distance < y.distance; });

    std::array<bool, facetracker::kMaxFaces> slotTaken{};
    std::vector<bool> detectionTaken(detections.size(), false);
    auto take = [&](int s, size_t d) {
        FaceSlot& slot = slots_[s];
        const float previousRoll = slot.face.roll;
        // Read before tracked is set below: a face new to the slot must not inherit a roll.
        const bool continuing = slot.tracked;
        slot.face = detections[d];
        if (!slot.face.eyesFound && continuing) slot.face.roll = previousRoll;
        slot.tracked = true;
        slot.missedFrames = 0;
        slotTaken[s] = true;
        detectionTaken[d] = true;
    };
    for (const Pair& p : pairs) {
        if (!slotTaken[p.slot] && !detectionTaken[p.detection]) take(p.slot, p.detection);
    }
    // New faces, in detection order (largest first), into the lowest free slots.
    for (size_t d = 0; d < detections.size(); ++d) {
        if (detectionTaken[d]) continue;
        for (int s = 0; s < maxFaces; ++s) {
            if (!slots_[s].tracked && !slotTaken[s]) {
                take(s, d);
                break;
            }
        }
    }
    for (int s = 0; s < facetracker::kMaxFaces; ++s) {
        FaceSlot& slot = slots_[s];
        if (s >= maxFaces) {
            slot = {};
            continue;
        }
        // With maxMissedFrames 3, two misses keep the face and the third clears it.
        if (slot.tracked && !slotTaken[s] && ++slot.missedFrames >= maxMissedFrames) slot = {};
    }
}

}  // namespace platform::native_tracker
