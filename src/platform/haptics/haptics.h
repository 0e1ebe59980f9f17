#pragma once
// The device's vibration motor. The stand-in records how often it was asked to vibrate.

#include "engine/core/per_run.h"

namespace platform {

class Haptics {
public:
    // A short vibration.
    static void Vibrate() { ++count.get(); }
    static int vibrateCount() { return count.get(); }

private:
    static inline engine::PerRun<int> count;
};

}  // namespace platform
