#pragma once
// The tracker behind the library's entry points: configuration, the current frame, and per slot the
// status, pose and action units of the last tracked frame. Not ready (every slot untracked) until a
// valid configuration has been read.

#include <array>
#include <memory>
#include <string>

#include "platform/facetracker/face_tracker_abi.h"
#include "platform/facetracker/native/cascade_detector.h"
#include "platform/facetracker/native/face_slots.h"
#include "platform/facetracker/native/grey_frame.h"
#include "platform/facetracker/native/tracker_config.h"

namespace platform::native_tracker {

struct SlotResult {
    int status = facetracker::kStatusNotTracked;
    std::array<float, 3> translation{};
    std::array<float, 3> rotation{};
    std::array<float, facetracker::kActionUnitCount> actionUnits{};
};

class Tracker {
public:
    Tracker();
    ~Tracker();

    void Init(const char* configPath, int maxFaces);
    // Restarts with another configuration, keeping the face count; a switch of false turns off
    // action-unit fitting (all read 0) or mesh fitting (the neutral face model). False when the
    // configuration cannot be read: the tracker is then not ready.
    bool Configure(const char* configPath, bool auFitting, bool meshFitting);
    bool meshFitting() const { return meshFitting_; }
    void Release();
    void ProcessFrame(const void* pixels, int width, int height, int format, int rotationDegrees);
    void Track();

    bool ready() const { return config_ != nullptr; }
    // Slot 0..kMaxFaces-1; null outside.
    const SlotResult* slot(int index) const;

private:
    void TrackScripted();
    void TrackDetected();
    // Warns on stderr the first time a kind of bad input is seen after Init.
    void WarnOnce(bool& warned, const std::string& message);

    std::unique_ptr<TrackerConfig> config_;
    std::unique_ptr<CascadeDetector> detector_;
    FaceSlots slots_;
    int maxFaces_ = facetracker::kMaxFaces;
    long long frameIndex_ = -1;  // index of the current frame; -1 before the first
    bool frameTracked_ = true;   // Track has run on the current frame
    GreyFrame frame_;
    long long lastFullSearch_ = -1;  // frame of the last search for the smallest faces
    int searchedWidth_ = 0, searchedHeight_ = 0;  // size of the frame searched last
    std::array<SlotResult, facetracker::kMaxFaces> results_{};
    bool warnedFormat_ = false;
    bool warnedFrame_ = false;
    bool warnedRotation_ = false;
    bool auFitting_ = true;
    bool meshFitting_ = true;
};

}  // namespace platform::native_tracker
