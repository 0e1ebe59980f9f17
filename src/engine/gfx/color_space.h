#pragma once
// Conversions between gamma (sRGB-encoded) and linear colour values. Values above 1 follow the
// curve on; alpha is never converted.

#include <cmath>

#include "engine/math/color.h"

namespace engine {

inline float GammaToLinearSpace(float value) {
    if (value <= 0.04045f) return value / 12.92f;
    return std::pow((value + 0.055f) / 1.055f, 2.4f);
}

inline float LinearToGammaSpace(float value) {
    if (value <= 0.0031308f) return value * 12.92f;
    return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
}

inline Color ToLinear(const Color& c) {
    return {GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a};
}

inline Color ToGamma(const Color& c) {
    return {LinearToGammaSpace(c.r), LinearToGammaSpace(c.g), LinearToGammaSpace(c.b), c.a};
}

}  // namespace engine
