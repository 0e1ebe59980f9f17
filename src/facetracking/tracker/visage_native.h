#pragma once
// The face-tracking native library, loaded once by name and shared by the driver and the masks.

#include "platform/facetracker/face_tracker_library.h"

namespace FaceTracker {

class VisageNative {
public:
    static constexpr const char* LibraryName = "VisageVision";
    // The loaded library; every call on it does nothing when loading failed (reported once).
    static platform::FaceTrackerLibrary& Library();
};

}  // namespace FaceTracker
