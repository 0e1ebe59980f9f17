// VLFaceAnimation: the face recording as curves on a mapped head.

#include <algorithm>
#include <cctype>
#include <cmath>

#include "avatars/animation/face_mapping.h"
#include "avatars/animation/filters.h"
#include "avatars/body/bone_tools.h"
#include "avatars/formats/animation_records.h"
#include "engine/anim/animation_clip.h"

namespace VLAnimations {
namespace {

using Velmorant::Avatars::FaceMapping;
using Velmorant::Avatars::BoneTools::Lower;

// A curve without keys is skipped, so a track whose samples were all dropped does not touch what
// the clip already holds for that shape, which matters when the caller passed its own clip.
void BindShape(engine::AnimationClip& clip, const std::string& path, const std::string& shape,
               const engine::AnimationCurve& curve) {
    if (curve.length() > 0) clip.SetCurve(path, "blendShape." + shape, curve);
}

// The weight of the first corrective base the blendshape's lower-case name contains; 1 (the plain
// curve) without one, or when its weight is missing or not finite.
float CorrectiveWeight(const std::string& shape, const std::vector<std::string>* bases, const std::vector<float>* weights) {
    // Bases are tried in list order and the first match wins, not the longest: with "jaw" before
    // "jawopen", the shape "JawOpen" takes the weight of "jaw". A base must be in lower case to
    // match, and `weights` runs parallel to `bases`.
    if (!bases || bases->empty()) return 1;
    const std::string lower = Lower(shape);
    for (size_t b = 0; b < bases->size(); ++b) {
        const std::string& base = (*bases)[b];
        if (base.empty() || lower.find(base) == std::string::npos) continue;
        if (!weights || b >= weights->size() || !std::isfinite((*weights)[b])) return 1;
        return (*weights)[b];
    }
    return 1;
}

}  // namespace

engine::Ref<engine::AnimationClip> VLFaceAnimation::GetClip(const FaceMapping& mapping, engine::AnimationClip* appendTo,
                                                             const std::vector<std::string>* bases,
                                                             const std::vector<float>* weights, float scale) {
    // Curves go into the caller's clip when there is one; a new clip is created otherwise, and
    // only that one is marked legacy here.
    engine::AnimationClip* clip = appendTo;
    if (!clip) {
        clip = &engine::AssetStore::Create<engine::AnimationClip>("VLFaceAnimation");
        clip->legacy = true;
        clip->frameRate = 60;
    }
    clip->wrapMode = engine::WrapMode::Loop;

    // These four gather keys from the smile tracks while the loop below runs, so the calculated
    // mapping entries can be bound only after it has ended.
    engine::AnimationCurve lowerLeft, lowerRight, upperLeft, upperRight;
    for (std::vector<VLBlendshape>* tracks : {&mBlendshapes, &eBlendshapes, &bBlendshapes}) {
        for (VLBlendshape& track : *tracks) {
            // A sample without a time is dropped; a value that is not finite reads as 0.
            std::erase_if(track.values, [](const VLBlendshapeValue& v) { return !std::isfinite(v.timeOffset); });
            for (VLBlendshapeValue& v : track.values)
                if (!std::isfinite(v.value)) v.value = 0;
            // Filtering changes the recording's own samples and comes after the clean-up, so it
            // gets finite times and values.
            Velmorant::Avatars::Filters::ButterworthBlendshape(track, 2);

            const std::string name = Lower(track.type);
            const bool left = name.find("mouthsmileleft") != std::string::npos;
            const bool right = !left && name.find("mouthsmileright") != std::string::npos;
            engine::AnimationCurve curve;
            for (const VLBlendshapeValue& v : track.values) {
                curve.AddKey(v.timeOffset, v.value * scale);
                // The thresholds apply to the unscaled value: at scale 0.5 a smile of 90 gives 40
                // * 0.5 = 20 on the lower curve and 10 * 0.5 = 5 on the upper one. A smile of 50
                // or less keys both at 0.
                if (left || right) {
                    (left ? lowerLeft : lowerRight).AddKey(v.timeOffset, std::clamp(v.value - 50, 0.0f, 50.0f) * scale);
                    (left ? upperLeft : upperRight).AddKey(v.timeOffset, std::clamp(v.value - 80, 0.0f, 20.0f) * scale);
                }
            }
            // One track may drive several entries, and an entry several shapes; `pathes` and
            // `propertyNames` are read by the same index. The type is compared exactly, case
            // included, unlike the smile test above.
            for (const auto& entry : mapping.map) {
                if (entry.bsType != track.type) continue;
                for (size_t p = 0; p < entry.pathes.size(); ++p) {
                    const std::string& shape = entry.propertyNames[p];
                    const float weight = CorrectiveWeight(shape, bases, weights);
                    // The corrective weight comes on top of `scale`, which the keys already
                    // contain. A weight of 0 still binds a curve, which holds the shape at 0.
                    if (weight == 1)
                        BindShape(*clip, entry.pathes[p], shape, curve);
                    else
                        BindShape(*clip, entry.pathes[p], shape, MultiplyCurve(curve, weight));
                }
            }
        }
    }
    // Calculated entries take a curve derived from the smile on their side, without a corrective
    // weight. A type other than the three named here gets the upper left curve.
    for (const auto& entry : mapping.map) {
        if (!entry.isCalculated) continue;
        const engine::AnimationCurve* derived = entry.bsType == "mouthlowerdownright" ? &lowerRight
                                                : entry.bsType == "mouthlowerdownleft" ? &lowerLeft
                                                : entry.bsType == "mouthupperupright"  ? &upperRight
                                                                                       : &upperLeft;
        for (size_t p = 0; p < entry.pathes.size(); ++p) BindShape(*clip, entry.pathes[p], entry.propertyNames[p], *derived);
    }

    for (size_t i = 0; i < 2 && i < eyeBones.size(); ++i) {
        if (!mapping.eyePathes[i]) continue;
        std::vector<VLAnimationVector4>& rotations = eyeBones[i].rotations;
        // A broken sample is dropped whole; setting one component to 0, as is done for blendshape
        // values, would produce a different rotation.
        std::erase_if(rotations, [](const VLAnimationVector4& s) {
            return !std::isfinite(s.timeOffset) || !std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.z) ||
                   !std::isfinite(s.w);
        });
        Velmorant::Avatars::Filters::MAVector4(rotations);
        Velmorant::Avatars::Filters::ButterworthVector4(rotations, 2);
        engine::AnimationCurve curves[4];
        for (const VLAnimationVector4& s : rotations) {
            // The sample is relative to the eye's initial rotation: an identity sample leaves the
            // eye exactly there.
            const engine::Quaternion q = mapping.eyesInitialRot[i] * s.ToQuaternion();
            const float values[4] = {q.x, q.y, q.z, q.w};
            for (int c = 0; c < 4; ++c) curves[c].AddKey(s.timeOffset, values[c]);
        }
        static const char* const kRotation[4] = {"localRotation.x", "localRotation.y", "localRotation.z", "localRotation.w"};
        for (int c = 0; c < 4; ++c)
            if (curves[c].length() > 0) clip->SetCurve(*mapping.eyePathes[i], kRotation[c], curves[c]);
    }
    // A clip passed in by the caller skipped the set-up branch at the top, so this is where it
    // gets its frame rate.
    clip->wrapMode = engine::WrapMode::Loop;
    clip->frameRate = 60;
    return clip;
}

// Returns a new curve and leaves the source unchanged, since the caller reuses it for the next
// shape. Keys are rebuilt from time and value alone, so nothing else a source key holds is carried
// over.
engine::AnimationCurve VLFaceAnimation::MultiplyCurve(const engine::AnimationCurve& curve, float factor) {
    std::vector<engine::Keyframe> keys;
    keys.reserve(curve.keys().size());
    for (const engine::Keyframe& k : curve.keys()) keys.emplace_back(k.time, k.value * factor);
    return engine::AnimationCurve(std::move(keys));
}

}  // namespace VLAnimations
