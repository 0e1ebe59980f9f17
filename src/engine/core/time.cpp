/*
 * Serves the frame clock from one shared TimeState, created on the first call to state(); the
 * getters read it and the two setters change the scale and target frame rate.
 */
#include "engine/core/time.h"

#include <algorithm>

namespace engine {

TimeState& Time::state() {
    static TimeState s;
    return s;
}

// Inside a fixed step this gives the fixed delta, 0.02 by default, and time() likewise switches to
// fixedTime.
double Time::deltaTime() { return state().inFixedStep ? state().fixedDeltaTime : state().deltaTime; }
double Time::unscaledDeltaTime() { return state().unscaledDeltaTime; }
double Time::time() { return state().inFixedStep ? state().fixedTime : state().time; }
double Time::unscaledTime() { return state().unscaledTime; }
double Time::realtimeSinceStartup() { return state().realtimeSinceStartup; }
double Time::fixedDeltaTime() { return state().fixedDeltaTime; }
double Time::timeScale() { return state().timeScale; }
// Negative scales become 0: -1 is stored as 0.
void Time::SetTimeScale(double scale) { state().timeScale = std::max(0.0, scale); }
int64_t Time::frameCount() { return state().frameCount; }
int Time::targetFrameRate() { return state().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { state().targetFrameRate = fps; }

}  // namespace engine
