// VLAnimation: the body recording as a looping legacy clip.

#include <algorithm>
#include <cmath>

#include "avatars/animation/filters.h"
#include "avatars/formats/animation_records.h"
#include "engine/anim/animation_clip.h"

namespace VLAnimations {
namespace {

bool Finite(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

void Bind(engine::AnimationClip& clip, const std::string& path, const char* property, engine::AnimationCurve curve) {
    // An empty curve is not set, so it does not replace one that came with the clip being
    // overridden.
    if (curve.length() > 0) clip.SetCurve(path, property, std::move(curve));
}

}  // namespace

std::vector<int32_t> VLAnimation::DefaultBonesToRecord() {
    return {1,  47, 64, 65, 20, 21, 2,  3,  7,  8,  24, 25, 26, 29, 30, 31, 39, 40, 41, 34, 35,
            36, 44, 45, 68, 69, 70, 73, 74, 75, 83, 84, 85, 78, 79, 80, 88, 89, 19, 63, 51};
}

// Builds the clip from the root's ground movement, the first bone's position and the rotations of
// all bones. It also changes the recording: filtering smooths the stored samples in place, so a
// second filtered call smooths them again, and a non-zero h sets recordedHipsHeight.
engine::Ref<engine::AnimationClip> VLAnimation::GetClip(const engine::AnimationClip* toOverride, bool raw,
                                                         bool filtering, float h) {
    float a = 1;
    if (h != 0) {
        recordedHipsHeight = 0.9f;
        // Ratio of the wanted height to the recorded 0.9: h = 1.8 gives 2, while h = 0 means no
        // rescaling and leaves 1.
        a = h / 0.9f;
    }
    if (!bones) return {};
    auto& clip = engine::AssetStore::Create<engine::AnimationClip>("VLAnimation");
    // Copied before the settings and curves below, so that those written here win over the copied
    // ones.
    if (toOverride) clip.CopyFrom(*toOverride);
    clip.legacy = true;

    if (root && !root->tranlations.empty()) {
        std::vector<VLAnimationVector3>& samples = root->tranlations;
        if (filtering) Velmorant::Avatars::Filters::MAVector3(samples);
        const float x0 = samples.front().x / 5;
        const float z0 = samples.front().z / 5;
        engine::AnimationCurve xs, zs;
        for (const VLAnimationVector3& s : samples) {
            // One bad number drops the whole sample, so the curves of one track keep the same key
            // times.
            if (!Finite({s.timeOffset, s.x, s.z})) continue;
            xs.AddKeySmooth(s.timeOffset, raw ? (s.x - x0) / 5 : 10 * s.x);
            zs.AddKeySmooth(s.timeOffset, raw ? (s.z - z0) / 5 : 10 * s.z);
        }
        // The empty path addresses the object that plays the clip. Only x and z are bound; the
        // samples' y is not used.
        Bind(clip, "", "localPosition.x", std::move(xs));
        Bind(clip, "", "localPosition.z", std::move(zs));
    }

    for (size_t j = 0; j < bones->size(); ++j) {
        VLAnimationBone& bone = (*bones)[j];
        if (filtering) {
            Velmorant::Avatars::Filters::MAVector3(bone.tranlations);
            Velmorant::Avatars::Filters::MAVector4(bone.rotations);
            // Rotations are smoothed twice, the low-pass running on the result of the moving
            // average.
            Velmorant::Avatars::Filters::ButterworthVector4(bone.rotations, 4);
        }
        // Only the first bone in the list gets position curves; the others just rotate and keep
        // their offsets. The order of the bones therefore matters.
        if (j == 0) {
            engine::AnimationCurve xs, ys, zs;
            for (const VLAnimationVector3& s : bone.tranlations) {
                if (!Finite({s.timeOffset, s.x, s.y, s.z})) continue;
                if (raw && h != 0) {
                    // The scaled height is held between 0 and h. With h = 1.8, so a = 2, a z of
                    // 0.03 gives 1.5, while 0.04 gives 2 and is cut to 1.8.
                    const float r = a * s.z * 25;
                    xs.AddKeySmooth(s.timeOffset, s.x);
                    ys.AddKeySmooth(s.timeOffset, s.y);
                    zs.AddKeySmooth(s.timeOffset, r < 0 ? 0 : (r > h ? h : r));
                } else {
                    // Used when not raw, or when raw without a height. Only z takes the height
                    // ratio: 0.9 becomes 90, or 180 with h = 1.8.
                    xs.AddKeySmooth(s.timeOffset, 100 * s.x);
                    ys.AddKeySmooth(s.timeOffset, 100 * s.y);
                    zs.AddKeySmooth(s.timeOffset, 100 * a * s.z);
                }
            }
            Bind(clip, bone.path, "localPosition.x", std::move(xs));
            Bind(clip, bone.path, "localPosition.y", std::move(ys));
            Bind(clip, bone.path, "localPosition.z", std::move(zs));
        }
        engine::AnimationCurve curves[4];
        for (const VLAnimationVector4& s : bone.rotations) {
            // All four components are kept or dropped together, so no key time has only part of a
            // quaternion.
            if (!Finite({s.timeOffset, s.x, s.y, s.z, s.w})) continue;
            const float values[4] = {s.x, s.y, s.z, s.w};
            for (int c = 0; c < 4; ++c) curves[c].AddKey(s.timeOffset, values[c]);
        }
        static const char* const kRotation[4] = {"localRotation.x", "localRotation.y", "localRotation.z", "localRotation.w"};
        for (int c = 0; c < 4; ++c) Bind(clip, bone.path, kRotation[c], std::move(curves[c]));
    }
    clip.wrapMode = engine::WrapMode::Loop;
    clip.frameRate = 30;
    return &clip;
}

}  // namespace VLAnimations
