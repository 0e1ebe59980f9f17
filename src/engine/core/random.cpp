/*
 * Draws floats and integers from one Mersenne Twister kept in per-run state.
 */
#include "engine/core/random.h"

#include <random>

#include "engine/core/per_run.h"

namespace engine {
namespace {
struct State {
    std::mt19937 generator{std::random_device{}()};
};
PerRun<State> state;
}  // namespace

void Random::InitState(uint32_t seed) { state->generator.seed(seed); }

// Each integer up to 2^24 is exact in a float, so a draw of 2^23 gives exactly 0.5.
float Random::value() { return std::uniform_int_distribution<uint32_t>(0, 1u << 24)(state->generator) / float(1u << 24); }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

int Random::Range(int minInclusive, int maxExclusive) {
    // Returns before the generator is touched, so Range(3, 3) does not advance the sequence.
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(state->generator);
}

}  // namespace engine
