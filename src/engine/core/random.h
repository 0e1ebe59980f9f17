#pragma once
// The engine's random numbers: one generator per engine run, seeded from the system at first use
// unless InitState gave a seed, so a seeded run repeats its numbers. Main thread.

#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(uint32_t seed);
    // In [0, 1], both ends included.
    static float value();
    // In [min, max]; the bounds may come in either order.
    static float Range(float min, float max);
    // In [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
};

}  // namespace engine
