#pragma once
// Recorded avatar animations: a body recording (".vlanim", root VLAnimation) and a face recording
// (".vlfanim", root VLFaceAnimation). Class and member names are the stream format.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/core/object.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {
class AnimationClip;
}

namespace Velmorant::Avatars {
struct FaceMapping;
}

namespace VLAnimations {

struct VLAnimationVector3 {
    float timeOffset = 0;  // seconds from the start
    bool local = false;
    float x = 0, y = 0, z = 0;

    VLAnimationVector3() = default;
    VLAnimationVector3(float x, float y, float z, bool local, float time)
        : timeOffset(time), local(local), x(x), y(y), z(z) {}
    // local true, time 0
    explicit VLAnimationVector3(const engine::Vector3& v) : VLAnimationVector3(v.x, v.y, v.z, true, 0) {}
    engine::Vector3 ToVector3() const { return {x, y, z}; }
};

struct VLAnimationVector4 {
    float timeOffset = 0;
    bool local = false;
    float x = 0, y = 0, z = 0, w = 0;

    VLAnimationVector4() = default;
    VLAnimationVector4(float x, float y, float z, float w, bool local, float time)
        : timeOffset(time), local(local), x(x), y(y), z(z), w(w) {}
    explicit VLAnimationVector4(const engine::Quaternion& q) : VLAnimationVector4(q.x, q.y, q.z, q.w, true, 0) {}
    engine::Quaternion ToQuaternion() const { return {x, y, z, w}; }
};

struct VLAnimationBone {
    std::string path;  // below the animated object, names joined by "/"
    std::vector<VLAnimationVector3> tranlations;
    std::vector<VLAnimationVector4> rotations;
    std::vector<VLAnimationVector3> scales;  // stored, not played
};

struct VLAnimation {
    float recordedHipsHeight = 0.9f;
    std::vector<int32_t> bonesToRecord = DefaultBonesToRecord();
    std::optional<std::vector<VLAnimationBone>> bones = std::vector<VLAnimationBone>{};  // first: the hips
    std::optional<VLAnimationBone> root;  // root motion; only its positions play

    static std::vector<int32_t> DefaultBonesToRecord();

    // A new looping legacy clip at 30 frames per second (a copy of `toOverride` when given), or
    // none without a bone list. Filtering smooths the tracks of this record in place.
    engine::Ref<engine::AnimationClip> GetClip(const engine::AnimationClip* toOverride, bool rawRecording,
                                               bool filtering, float hipsHeight);
};

struct VLBlendshapeValue {
    float value = 0;  // 0..100
    float timeOffset = 0;
};

struct VLBlendshape {
    std::string type;  // recorded track name, lower case
    std::vector<VLBlendshapeValue> values;
};

struct VLFaceAnimation {
    std::vector<VLBlendshape> mBlendshapes;  // mouth
    std::vector<VLBlendshape> eBlendshapes;  // eyes
    std::vector<VLBlendshape> bBlendshapes;  // brows
    std::vector<VLAnimationBone> eyeBones;   // 0 left, 1 right; only rotations play

    // The face clip for the mapped head: into `appendTo` when given, else a new legacy clip at 60
    // frames per second; looping. Smoothing changes the values of this record.
    engine::Ref<engine::AnimationClip> GetClip(const Velmorant::Avatars::FaceMapping& map,
                                               engine::AnimationClip* appendTo,
                                               const std::vector<std::string>* correctiveBases,
                                               const std::vector<float>* correctiveWeights, float blendshapeScale);
    // Every key's value times `factor`, at the same times, with zero tangents.
    static engine::AnimationCurve MultiplyCurve(const engine::AnimationCurve& curve, float factor);
};

}  // namespace VLAnimations
