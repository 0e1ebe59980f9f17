#pragma once
// Smoothing of recorded tracks, all arithmetic in 32-bit floats: a moving average and a zero-phase
// second-order Butterworth low-pass, with wrappers over the components of sample lists.

#include <vector>

#include "avatars/formats/animation_records.h"

namespace Velmorant::Avatars::Filters {

// A new array: values before period - 1 as they are, then the running mean of `period` values.
// Fewer values than the period, or a period below 1: an unchanged copy.
std::vector<float> MovingAverage(int period, const std::vector<float>& values);
// Filters in place and returns the same array. Unchanged when fc is 0 or negative, when there
// are no values, or when tan(fc x pi x dt) is not finite. The last value is always left as it was.
std::vector<float>& Butterworth(std::vector<float>& values, float timeStep, float cutOff);

// Component-wise, in place.
void MAVector3(std::vector<VLAnimations::VLAnimationVector3>& samples);  // period 20, from 20 samples
void MAVector4(std::vector<VLAnimations::VLAnimationVector4>& samples);  // period 5, from 5 samples
void ButterworthVector4(std::vector<VLAnimations::VLAnimationVector4>& samples, float cutOff);  // dt 1/30
void ButterworthVector3(std::vector<VLAnimations::VLAnimationVector3>& samples);  // dt 1/60, fc 8
void ButterworthBlendshape(VLAnimations::VLBlendshape& track, float cutOff);      // dt 1/30

}  // namespace Velmorant::Avatars::Filters
