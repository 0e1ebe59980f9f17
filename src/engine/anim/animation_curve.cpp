/*
 * Stores keyframes in time order and evaluates the curve between them. SetKeys and AddKey keep
 * that order, on which the binary searches in AddKey and Evaluate depend. Evaluate first wraps a
 * time outside the keys, then returns an end value or blends the two keys around it.
 */
#include "engine/anim/animation_curve.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would divide by zero below, so the curve becomes one key and the end value is
    // dropped.
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve({Keyframe(timeStart, valueStart, 0, slope), Keyframe(timeEnd, valueEnd, slope, 0)});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, value)});
    return AnimationCurve({Keyframe(timeStart, value), Keyframe(timeEnd, value)});
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    // Stable, so keys sharing a time keep their given order; between the curve's ends, Evaluate
    // uses the last of them at exactly that time.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    keys_ = std::move(keys);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == key.time) return -1;
    auto index = it - keys_.begin();
    keys_.insert(it, key);
    return static_cast<int>(index);
}

int AnimationCurve::AddKeySmooth(float time, float value) {
    const int index = AddKey(time, value);
    if (index < 0) return index;
    // The neighbours' slopes depend on the new key too. Indices past either end are ignored by
    // SmoothTangent.
    for (int i = index - 1; i <= index + 1; ++i) SmoothTangent(i);
    return index;
}

void AnimationCurve::SmoothTangent(int index) {
    const int n = length();
    if (index < 0 || index >= n) return;
    const int before = index > 0 ? index - 1 : index;
    const int after = index + 1 < n ? index + 1 : index;
    float slope = 0;
    if (before != after)
        slope = (keys_[after].value - keys_[before].value) / (keys_[after].time - keys_[before].time);
    keys_[index].inTangent = keys_[index].outTangent = slope;
}

namespace {
// The time inside [start, start + length] that a wrap mode gives for a time outside it.
float WrapTime(float time, float start, float length, WrapMode mode) {
    // Infinite times and curves without a span pass through unchanged, and Evaluate then holds an
    // end value.
    if (!(length > 0) || !std::isfinite(time)) return time;
    switch (mode) {
        case WrapMode::Loop: return start + Mathf::Repeat(time - start, length);
        case WrapMode::PingPong: return start + Mathf::PingPong(time - start, length);
        default: return time;
    }
}
}  // namespace

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    const float start = keys_.front().time, length = keys_.back().time - start;
    // With keys from 1 to 3 and Loop, a time of 6 becomes 1 + Repeat(5, 2) = 2.
    if (time < start) time = WrapTime(time, start, length, preWrapMode);
    else if (time > keys_.back().time) time = WrapTime(time, start, length, postWrapMode);
    if (time <= keys_.front().time || keys_.size() == 1) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The time now lies strictly between the first and last keys, so the search finds a key that
    // has another before it.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    float dt = k1.time - k0.time;
    if (dt <= 0) return k1.value;
    // Must precede the blend, where an infinite tangent times a zero factor would give NaN.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    float s = (time - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // Tangents are slopes per unit of time, hence the factor dt. With values 0 and 10, flat
    // tangents and s = 0.25, h01 is 0.15625 and the result 1.5625.
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace engine
