/*
 * Loads the tracking library inside a static initialiser on first use, so concurrent first callers
 * wait for one load and one possible error line.
 */
#include "facetracking/tracker/visage_native.h"

#include "engine/core/log.h"

namespace FaceTracker {

platform::FaceTrackerLibrary& VisageNative::Library() {
    static std::unique_ptr<platform::FaceTrackerLibrary> library = [] {
        auto lib = platform::FaceTrackerLibrary::Load(LibraryName);
        if (!lib->loaded()) engine::Log::Error("Visage Tracker: " + lib->error() + "; face tracking is off");
        return lib;
    }();
    return *library;
}

}  // namespace FaceTracker
