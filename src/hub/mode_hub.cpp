/*
 * Measures the guard in real time; at exactly 2.0 seconds it still answers false.
 */
#include "hub/mode_hub.h"

#include "engine/core/time.h"

bool ModeHub::CanPerformAction() {
    return engine::Time::realtimeSinceStartup() - lastCamChangeMade.get() > kActionGuard;
}
