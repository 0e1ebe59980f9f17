#pragma once
// An animation clip: curves bound to properties of an object and its descendants.
//
// A binding names the object by its path relative to the animated object ("" for the object
// itself, "a/b" for a grandchild) and one property:
//   localPosition.x|y|z   localRotation.x|y|z|w   localEulerAngles.x|y|z   localScale.x|y|z
//   blendShape.<name>     (the SkinnedMeshRenderer's weight of that shape, 0..100)
//   m_IsActive            (active when the value is above 0.5)
// The serialised spellings m_LocalPosition, m_LocalRotation, m_LocalScale and
// localEulerAnglesRaw are accepted too.

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/core/asset.h"

namespace engine {

class GameObject;
class SkinnedMeshRenderer;
class Transform;

// Property values gathered from one or more clips, each with a weight. Apply sets every gathered
// property to the weight-weighted mean of its values (rotations normalised after the mean).
class ClipPose {
public:
    void Apply();

private:
    friend class AnimationClip;
    struct Channels {
        float sum[4] = {};
        float weight[4] = {};
    };
    struct Pose {
        Transform* transform;
        Channels position, rotation, euler, scale, active;
    };
    struct Shape {
        SkinnedMeshRenderer* renderer;
        int index;
        Channels value;
    };
    Pose& Of(Transform* transform);

    std::vector<Pose> poses_;
    std::vector<Shape> shapes_;
};

class AnimationClip : public Asset {
public:
    explicit AnimationClip(std::string name = {}) : Asset(std::move(name)) {}

    // Only legacy clips play on an Animation component.
    bool legacy = false;
    WrapMode wrapMode = WrapMode::Default;
    float frameRate = 60;

    // Time of the last key over every curve (0 without curves).
    float length() const;

    // Binds (or, for a curve without keys, unbinds) the property. False, with an error logged, for
    // a property name outside the list above.
    bool SetCurve(const std::string& relativePath, const std::string& property, AnimationCurve curve);
    // Null when the property is not bound.
    const AnimationCurve* GetCurve(std::string_view relativePath, std::string_view property) const;
    void ClearCurves() { bindings_.clear(); }
    // Takes the other clip's curves and settings (legacy, wrap mode, frame rate); not its name.
    void CopyFrom(const AnimationClip& other) {
        bindings_ = other.bindings_;
        legacy = other.legacy;
        wrapMode = other.wrapMode;
        frameRate = other.frameRate;
    }
    bool empty() const { return bindings_.empty(); }
    int curveCount() const { return static_cast<int>(bindings_.size()); }

    // Sets every bound property of root's hierarchy to its value at `time` (curves hold their end
    // values outside their keys). Paths that do not resolve are skipped.
    void SampleAnimation(GameObject& root, float time) const;
    // Adds the values at `time`, with `weight`, to `pose` (nothing is set until pose.Apply()).
    void Accumulate(GameObject& root, float time, float weight, ClipPose& pose) const;

private:
    enum class Target { Position, Rotation, Euler, Scale, BlendShape, Active };
    struct Binding {
        std::string path;
        std::string property;
        Target target;
        int component;          // x, y, z, w = 0..3
        std::string shapeName;  // for blend shapes
        AnimationCurve curve;
    };
    std::vector<Binding> bindings_;
};

}  // namespace engine
