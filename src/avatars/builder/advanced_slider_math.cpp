/*
 * Converts between a slider position and blendshape fractions. The sign of the position chooses
 * between two limits and its size scales the chosen one. Head weights are in percent and are
 * divided by 100 before they are compared with the limits.
 */
#include "avatars/builder/advanced_slider_math.h"

#include <algorithm>
#include <cmath>

namespace Velmorant::Avatars {

SliderRange RangeOf(const FacePartFormsAdvanced& set) {
    if (set.type == 1 && set.blendshapes.size() >= 2) return {-1, 1};
    if (set.type == 0 && !set.blendshapes.empty() && !set.min_values.empty() && !set.max_values.empty())
        return {set.min_values[0] < 0 ? -1.0f : 0.0f, set.max_values[0] >= 0 ? 1.0f : 0.0f};
    return {};
}

bool ValuesAt(const FacePartFormsAdvanced& set, float v, std::vector<float>& values) {
    const size_t n = set.blendshapes.size();
    // Checked before anything is written, so the indexing below stays in range.
    if (set.min_values.size() < n || set.max_values.size() < n) return false;
    const float amount = std::min(std::fabs(v), 1.0f);
    if (set.type == 1) {
        if (n < 2) return false;
        values.assign(n, 0.0f);
        if (v >= 0) values[1] = set.max_values[1] * amount;
        else values[0] = set.max_values[0] * amount;
        return true;
    }
    if (set.type != 0) return false;
    values.resize(n);
    // With limits -0.4 and 0.8, a position of 0.5 gives 0.4 and -0.5 gives -0.2.
    for (size_t i = 0; i < n; ++i) values[i] = (v >= 0 ? set.max_values[i] : set.min_values[i]) * amount;
    return true;
}

std::optional<float> PositionFor(const FacePartFormsAdvanced& set, const FaceWeights& face) {
    // A zero limit cannot move the shape, so the position reads as 0 instead of dividing by zero.
    auto ratio = [](float w, float divisor) { return divisor == 0 ? 0.0f : w / divisor; };
    if (set.type == 0) {
        if (set.blendshapes.empty() || set.min_values.empty() || set.max_values.empty()) return std::nullopt;
        const float w = face.GetBSValue(set.blendshapes[0]) / 100.0f;
        // A weight of -20 with minimum -0.4 gives -0.2 / -0.4 = 0.5; the minus sign puts it on the
        // negative side, at -0.5.
        return w >= 0 ? ratio(w, set.max_values[0]) : -ratio(w, set.min_values[0]);
    }
    if (set.type == 1) {
        if (set.blendshapes.size() < 2 || set.min_values.size() < 2 || set.max_values.size() < 2) return std::nullopt;
        const float w0 = face.GetBSValue(set.blendshapes[0]) / 100.0f;
        const float w1 = face.GetBSValue(set.blendshapes[1]) / 100.0f;
        return w0 != 0 ? -ratio(w0, set.min_values[0]) : ratio(w1, set.max_values[1]);
    }
    return std::nullopt;
}

}  // namespace Velmorant::Avatars
