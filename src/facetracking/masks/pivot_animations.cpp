/*
 * Supplies the built-in pivot clips and the geometry of extra anchors and the head occluder, and
 * restarts a named clip with a chosen wrap mode. The clips are built from short key lists on first
 * use and then handed out by reference; the geometry functions keep no changing state.
 */
#include "facetracking/masks/pivot_animations.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_curve.h"
#include "engine/core/asset.h"
#include "engine/core/per_run.h"

namespace FaceTracker {
namespace {
using Keys = std::initializer_list<std::pair<float, float>>;

// Keys are pairs of time in seconds and value, kept in the order given.
engine::AnimationCurve Curve(Keys keys) {
    std::vector<engine::Keyframe> frames;
    for (const auto& [time, value] : keys) frames.emplace_back(time, value);
    return engine::AnimationCurve(std::move(frames));
}

// X and z share one scale curve, so a clip can squash and stretch along y while staying round. The
// x and z angles are keyed at 0, leaving y as the only turning axis.
engine::AnimationClip& Clip(const std::string& name, Keys eulerY, Keys scaleXZ, Keys scaleY) {
    auto& clip = engine::AssetStore::Create<engine::AnimationClip>(name);
    clip.legacy = true;
    clip.SetCurve("", "localEulerAngles.x", Curve({{0, 0}}));
    clip.SetCurve("", "localEulerAngles.y", Curve(eulerY));
    clip.SetCurve("", "localEulerAngles.z", Curve({{0, 0}}));
    clip.SetCurve("", "localScale.x", Curve(scaleXZ));
    clip.SetCurve("", "localScale.y", Curve(scaleY));
    clip.SetCurve("", "localScale.z", Curve(scaleXZ));
    return clip;
}
}  // namespace

const std::vector<maskLayerObjectAnimation>& BuiltInPivotAnimations() {
    // The clips are assets of the running engine: made once per run.
    static const engine::PerRun<std::vector<maskLayerObjectAnimation>> made;
    std::vector<maskLayerObjectAnimation>& l = made.get();
    // Filled only while empty, so later calls return the same clips. Each looping clip ends where
    // it began (360 degrees equals 0, scales return to 1), so repeats join without a jump.
    if (l.empty()) {
        l.push_back({&Clip(kStaticPivotAnimation, {{0, 0}}, {{0, 1}}, {{0, 1}}), kStaticPivotAnimation, false});
        l.push_back({&Clip("Spin", {{0, 0}, {2, 360}}, {{0, 1}}, {{0, 1}}), "Spin", true});
        l.push_back({&Clip("Bounce", {{0, 0}}, {{0, 1}, {0.25f, 1.08f}, {0.5f, 0.95f}, {1, 1}},
                           {{0, 1}, {0.25f, 0.85f}, {0.5f, 1.12f}, {1, 1}}),
                     "Bounce", true});
        l.push_back({&Clip("Pulse", {{0, 0}}, {{0, 1}, {0.5f, 1.2f}, {1, 1}}, {{0, 1}, {0.5f, 1.2f}, {1, 1}}),
                     "Pulse", true});
    }
    return l;
}

// Each mirror value is an index into this same table: entries 1 and 2 point at each other, so
// reordering means updating them.
const std::array<ExtraAnchorPlace, 4>& ExtraAnchorPlaces() {
    // X is the face's own right.
    static const std::array<ExtraAnchorPlace, 4> places{{
        {{0, 0.112f, -0.005f}, -1},
        {{-0.081f, 0.0f, -0.01f}, 2},
        {{0.081f, 0.0f, -0.01f}, 1},
        {{0, -0.1f, 0.035f}, -1},
    }};
    return places;
}

// An occluder at (0, 0.01, 0.02) gives (0, 0.01, 0.017).
engine::Vector3 ExtraAnchorShift(const engine::Transform* occluder) {
    return occluder ? occluder->localPosition() + engine::Vector3{0, 0, -0.003f} : engine::Vector3{};
}

engine::Vector3 HeadOccluderSemiAxes(const std::vector<engine::Vector3>& face) {
    const engine::Vector3 base{0.083f, 0.115f, 0.085f};
    float nearest = 1e9f;
    for (const engine::Vector3& v : face) {
        // The factor by which the base ellipsoid must be scaled to pass through this vertex; below
        // 1 the vertex lies inside it.
        const float r = std::sqrt((v.x / base.x) * (v.x / base.x) + (v.y / base.y) * (v.y / base.y) +
                                  (v.z / base.z) * (v.z / base.z));
        nearest = std::min(nearest, r);
    }
    // A nearest factor of 0.9 gives k = 0.873 and an x semi-axis of about 0.0725. With no vertices
    // the clamp turns 1e9 into 1, so the base shrinks by 3 percent.
    const float k = std::clamp(nearest, 0.5f, 1.0f) * 0.97f;
    return base * k;
}

bool PlayClipNamed(engine::Animation& animation, const std::string& name, bool loop) {
    engine::AnimationState* state = animation.GetState(name);
    if (!state || !state->clip) return false;
    // Holds the clip through its removal; state belongs to the component and is not used after
    // RemoveClip.
    engine::Ref<engine::AnimationClip> clip = state->clip;
    animation.RemoveClip(name);
    // Set on the clip itself before it is added again, so other holders of the same clip see the
    // new mode too.
    clip->wrapMode = loop ? engine::WrapMode::Loop : engine::WrapMode::Once;
    animation.AddClip(clip.get(), name);
    animation.clip = clip;
    animation.Stop();
    return animation.Play(name);
}

}  // namespace FaceTracker
