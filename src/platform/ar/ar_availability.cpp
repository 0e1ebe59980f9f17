/*
 * Simulates the availability check and the install by counting frames. A single shared state holds
 * the device profile, the session state and the operation in progress. Nothing fires when an
 * operation's frame arrives: state(), CheckAvailability and Install each call Settle first, and
 * that is when the pending result becomes the state. A new entry point that reads the state must
 * do the same or it will see a stale one.
 */
#include "platform/ar/ar_availability.h"

#include "engine/core/time.h"

namespace platform::ar {
namespace {
// checkResult and checkFrames are the device profile and survive Reset; the other members describe
// progress and do not.
struct SessionState {
    ARSessionState checkResult = ARSessionState::Ready;
    int checkFrames = 2;
    ARSessionState state = ARSessionState::None;
    std::shared_ptr<ARAvailabilityOperation> pending;
    ARSessionState pendingResult = ARSessionState::None;
};
SessionState& S() {
    static SessionState s;
    return s;
}

// Settles a finished check into the session state.
void Settle() {
    auto& s = S();
    if (s.pending && s.pending->isDone()) {
        s.state = s.pendingResult;
        s.pending.reset();
    }
}
}  // namespace

std::string_view ToString(ARSessionState state) {
    switch (state) {
        case ARSessionState::None: return "None";
        case ARSessionState::Unsupported: return "Unsupported";
        case ARSessionState::CheckingAvailability: return "CheckingAvailability";
        case ARSessionState::NeedsInstall: return "NeedsInstall";
        case ARSessionState::Installing: return "Installing";
        case ARSessionState::Ready: return "Ready";
        case ARSessionState::SessionInitializing: return "SessionInitializing";
        case ARSessionState::SessionTracking: return "SessionTracking";
    }
    return "None";
}

// On false, out keeps the value it had.
bool ParseAvailability(std::string_view text, ARSessionState& out) {
    if (text == "supported") out = ARSessionState::Ready;
    else if (text == "unsupported") out = ARSessionState::Unsupported;
    else if (text == "needs-install") out = ARSessionState::NeedsInstall;
    else if (text == "checking") out = ARSessionState::CheckingAvailability;
    else return false;
    return true;
}

// A check of 2 frames started at frame 10 is done from frame 12 on; one of 0 frames is done at
// once.
bool ARAvailabilityOperation::isDone() const { return engine::Time::frameCount() >= doneAtFrame; }

void ARAvailability::ConfigureDevice(ARSessionState checkResult, int checkFrames) {
    S().checkResult = checkResult;
    S().checkFrames = checkFrames < 0 ? 0 : checkFrames;
}

ARSessionState ARAvailability::state() {
    Settle();
    return S().state;
}

std::shared_ptr<ARAvailabilityOperation> ARAvailability::CheckAvailability() {
    Settle();
    auto& s = S();
    // A check asked for while one runs joins it: every waiter sees the one result.
    if (s.pending && s.state == ARSessionState::CheckingAvailability) return s.pending;
    // Also reached after a check that was configured to end in CheckingAvailability: the state
    // still matches, but Settle has dropped the pending operation, so a new check starts.
    auto op = std::make_shared<ARAvailabilityOperation>();
    op->doneAtFrame = engine::Time::frameCount() + s.checkFrames;
    s.pending = op;
    // The result is fixed at the start, so a ConfigureDevice call during a check affects only
    // later ones.
    s.pendingResult = s.checkResult;
    s.state = ARSessionState::CheckingAvailability;
    return op;
}

std::shared_ptr<ARAvailabilityOperation> ARAvailability::Install() {
    Settle();
    auto& s = S();
    auto op = std::make_shared<ARAvailabilityOperation>();
    op->doneAtFrame = engine::Time::frameCount() + s.checkFrames;
    // In other states the caller still gets an operation that finishes after the same number of
    // frames, but it is not kept as pending and the state does not change.
    if (s.state == ARSessionState::NeedsInstall) {
        s.pending = op;
        s.pendingResult = ARSessionState::Ready;
        s.state = ARSessionState::Installing;
        s.checkResult = ARSessionState::Ready;  // later checks find it installed
    }
    return op;
}

void ARAvailability::Reset() {
    // The profile is read before the whole state is overwritten, then put back.
    auto checkResult = S().checkResult;
    int frames = S().checkFrames;
    S() = SessionState{};
    S().checkResult = checkResult;
    S().checkFrames = frames;
}

}  // namespace platform::ar
