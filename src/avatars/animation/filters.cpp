/*
 * Two filters work on plain float arrays, and the wrappers feed them one component of the samples
 * at a time and write the results back. Time offsets are neither read nor changed: the filters
 * take the samples as evenly spaced, at the step each wrapper passes.
 */
#include "avatars/animation/filters.h"

#include <cmath>

namespace Velmorant::Avatars::Filters {

std::vector<float> MovingAverage(int period, const std::vector<float>& values) {
    std::vector<float> out = values;
    const size_t n = values.size();
    if (period < 1 || n < static_cast<size_t>(period)) return out;
    const auto p = static_cast<size_t>(period);
    const float fp = static_cast<float>(period);
    float sum = 0;
    for (size_t k = 0; k < p; ++k) sum += values[k];
    out[p - 1] = sum / fp;
    // Slides the window by adding the new value's share and dropping the oldest one's. With period
    // 3, {3, 6, 9, 12} becomes {3, 6, 6, 9}: the first mean is 18 / 3, the next 6 + 4 - 1.
    for (size_t k = p; k < n; ++k) out[k] = out[k - 1] + values[k] / fp - values[k - p] / fp;
    return out;
}

std::vector<float>& Butterworth(std::vector<float>& x, float dt, float fc) {
    const size_t n = x.size();
    // Written as a negation so that a NaN cutoff is turned away too.
    if (!(fc > 0) || n == 0) return x;
    const float w = std::tan(fc * 3.1415927f * dt);
    if (!std::isfinite(w)) return x;
    const float k1 = 1.4142135f * w;
    const float k2 = w * w;
    const float a = k2 / (1 + k1 + k2);
    const float b = 2 * a;
    const float c = a;
    const float k3 = b / k2;
    const float d = k3 - 2 * a;
    // The five coefficients add up to 1, so a constant track passes unchanged. For a cutoff of 4
    // at a step of 1/30, a is about 0.108, d 0.877 and e -0.311.
    const float e = 1 - 2 * a - k3;
    // A tiny cutoff can make k2 underflow to 0, and b / k2 is then not a number; the track is left
    // alone rather than filled with NaN.
    if (!std::isfinite(d) || !std::isfinite(e)) return x;

    // The recursion needs two earlier values, so the first value is repeated in front and x[i]
    // sits at padded[i + 2]; the last is doubled at the end. {1, 2, 3} becomes {1, 1, 1, 2, 3, 3}.
    std::vector<float> padded(n + 3);
    padded[0] = padded[1] = x[0];
    for (size_t r = 0; r + 1 < n; ++r) padded[2 + r] = x[r];
    padded[n + 1] = padded[n + 2] = x[n - 1];

    std::vector<float> y(n + 3);
    y[0] = y[1] = x[0];
    for (size_t s = 2; s <= n; ++s)
        y[s] = a * padded[s] + b * padded[s - 1] + c * padded[s - 2] + d * y[s - 1] + e * y[s - 2];
    y[n + 1] = y[n + 2] = y[n];

    // The second pass runs from the end to the start, so its delay cancels that of the first. Each
    // z[k] needs z[k + 1] and z[k + 2], hence the two seeds. The test k-- > 0 lets the unsigned
    // index begin at n - 2 and stop after 0.
    std::vector<float> z(n + 1);
    z[n] = y[n + 2];
    if (n >= 1) z[n - 1] = y[n + 1];
    for (size_t k = n - 1; k-- > 0;) z[k] = a * y[k + 2] + b * y[k + 3] + c * y[k + 4] + d * z[k + 1] + e * z[k + 2];
    for (size_t k = 0; k + 1 < n; ++k) x[k] = z[k];
    return x;
}

namespace {

// Runs `filter` over one component of every sample.
template <typename Sample, typename Filter>
void EachComponent(std::vector<Sample>& samples, std::initializer_list<float Sample::*> components, Filter&& filter) {
    for (float Sample::*component : components) {
        std::vector<float> values;
        values.reserve(samples.size());
        for (const Sample& s : samples) values.push_back(s.*component);
        filter(values);
        // Relies on the filter keeping the number of values.
        for (size_t i = 0; i < samples.size(); ++i) samples[i].*component = values[i];
    }
}

using VLAnimations::VLAnimationVector3;
using VLAnimations::VLAnimationVector4;

}  // namespace

void MAVector3(std::vector<VLAnimationVector3>& samples) {
    // MovingAverage would return such a short list unchanged anyway; leaving here spares the
    // copying.
    if (samples.size() < 20) return;
    EachComponent(samples, {&VLAnimationVector3::x, &VLAnimationVector3::y, &VLAnimationVector3::z},
                  [](std::vector<float>& v) { v = MovingAverage(20, v); });
}

void MAVector4(std::vector<VLAnimationVector4>& samples) {
    if (samples.size() < 5) return;
    EachComponent(samples, {&VLAnimationVector4::x, &VLAnimationVector4::y, &VLAnimationVector4::z, &VLAnimationVector4::w},
                  [](std::vector<float>& v) { v = MovingAverage(5, v); });
}

void ButterworthVector4(std::vector<VLAnimationVector4>& samples, float cutOff) {
    EachComponent(samples, {&VLAnimationVector4::x, &VLAnimationVector4::y, &VLAnimationVector4::z, &VLAnimationVector4::w},
                  [&](std::vector<float>& v) { Butterworth(v, 1.0f / 30, cutOff); });
}

void ButterworthVector3(std::vector<VLAnimationVector3>& samples) {
    EachComponent(samples, {&VLAnimationVector3::x, &VLAnimationVector3::y, &VLAnimationVector3::z},
                  [](std::vector<float>& v) { Butterworth(v, 1.0f / 60, 8); });
}

void ButterworthBlendshape(VLAnimations::VLBlendshape& track, float cutOff) {
    EachComponent(track.values, {&VLAnimations::VLBlendshapeValue::value},
                  [&](std::vector<float>& v) { Butterworth(v, 1.0f / 30, cutOff); });
}

}  // namespace Velmorant::Avatars::Filters
