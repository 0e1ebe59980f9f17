#pragma once
// A curve of keyframes evaluated by cubic Hermite interpolation between neighbouring keys. Before
// the first key and after the last the curve follows its wrap modes: Loop repeats the keyed span,
// PingPong plays it back and forth, any other mode holds the end value. An infinite tangent (out
// of the earlier key or into the later one) makes the segment hold its first value (a step).

#include <vector>

namespace engine {

// How clips and curves go on past their ends. Clamp and Once are the same mode.
enum class WrapMode { Default = 0, Once = 1, Clamp = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    Keyframe() = default;
    Keyframe(float time, float value) : time(time), value(value) {}
    Keyframe(float time, float value, float inTangent, float outTangent)
        : time(time), value(value), inTangent(inTangent), outTangent(outTangent) {}
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line between two keys.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // The same value at both times.
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    float Evaluate(float time) const;

    WrapMode preWrapMode = WrapMode::Clamp;   // before the first key
    WrapMode postWrapMode = WrapMode::Clamp;  // after the last key

    const std::vector<Keyframe>& keys() const { return keys_; }
    void SetKeys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(keys_.size()); }
    // Inserts in time order and returns the index; -1 (nothing added) when a key already has that time.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    // Inserts as AddKey, then gives the new key and its neighbours smooth tangents: an inner key
    // the slope between its neighbours, an end key the slope to its neighbour, a lone key 0.
    int AddKeySmooth(float time, float value);

private:
    void SmoothTangent(int index);

    std::vector<Keyframe> keys_;
};

}  // namespace engine
