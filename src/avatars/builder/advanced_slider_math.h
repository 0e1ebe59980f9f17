#pragma once
// How a fine-tuning slider drives its blendshapes: its range, the fractions a slider value gives,
// and the slider value that reproduces the head's weights.

#include <optional>
#include <vector>

#include "avatars/builder/face_options.h"
#include "avatars/builder/face_weights.h"

namespace Velmorant::Avatars {

struct SliderRange {
    float min = 0;
    float max = 1;
};

// Type 1 with two blendshapes: -1..1. Type 0 with one or more: from -1 (a negative first minimum)
// or 0, to 1 (a first maximum of 0 or more) or 0. Otherwise the plain 0..1.
SliderRange RangeOf(const FacePartFormsAdvanced& set);

// The fractions (one per blendshape) at slider value v; false, `values` untouched, for a pair with
// fewer than two blendshapes or an unknown type.
bool ValuesAt(const FacePartFormsAdvanced& set, float v, std::vector<float>& values);

// The slider value whose fractions give the head's current weights; none (the slider stays) for an
// unknown type or a set too short for its type.
std::optional<float> PositionFor(const FacePartFormsAdvanced& set, const FaceWeights& face);

}  // namespace Velmorant::Avatars
