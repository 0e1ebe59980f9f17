#pragma once
// The simulated phone's gyroscope: from the AR world's gyroscope entry it tells the engine whether
// the device has one, and in the input phase of every frame it sets the reading for the device's
// clock (the engine's unscaled time). Main thread only.

namespace platform::ar {

class GyroscopeDevice {
public:
    // Reads the current world (ARWorldSource) and, once per engine run, installs the tick on the
    // running engine. Call it again after the world changes.
    static void Install();
};

}  // namespace platform::ar
