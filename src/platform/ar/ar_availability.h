#pragma once
// The AR framework's availability check, simulated. The device profile says what the
// availability check ends in and how many frames it takes.

#include <memory>
#include <string_view>

namespace platform::ar {

enum class ARSessionState {
    None,
    Unsupported,
    CheckingAvailability,
    NeedsInstall,
    Installing,
    Ready,
    SessionInitializing,
    SessionTracking,
};

std::string_view ToString(ARSessionState state);
// "supported" (Ready), "unsupported", "needs-install", "checking"; false for anything else.
bool ParseAvailability(std::string_view text, ARSessionState& out);

// An availability check or install in progress.
class ARAvailabilityOperation {
public:
    bool isDone() const;

private:
    friend class ARAvailability;
    long long doneAtFrame = 0;
};

class ARAvailability {
public:
    // Device profile: the state the check ends in (Ready for a supported device) and the frames
    // it takes.
    static void ConfigureDevice(ARSessionState checkResult, int checkFrames = 2);

    static ARSessionState state();
    // Starts the availability check, or joins the one running; state() reads CheckingAvailability
    // until it is done.
    static std::shared_ptr<ARAvailabilityOperation> CheckAvailability();
    // Installs the AR framework on a device that needs it.
    static std::shared_ptr<ARAvailabilityOperation> Install();

    static void Reset();
};

}  // namespace platform::ar
