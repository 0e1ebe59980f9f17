/*
 * Binds curves to named properties and turns them into values on a hierarchy. SetCurve parses a
 * property name once into a target and component, so sampling needs no parsing of it. Accumulate
 * evaluates each curve and adds weighted values to a ClipPose without changing the objects;
 * ClipPose::Apply then divides by the summed weights and sets the results. Several clips can share
 * one pose before that single Apply.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/skinned_mesh_renderer.h"

namespace engine {

float AnimationClip::length() const {
    float end = 0;
    // Keys are kept sorted by time, so the last key of each curve is its latest. Starting from 0
    // means the length is never negative.
    for (const auto& b : bindings_)
        if (!b.curve.keys().empty()) end = std::max(end, b.curve.keys().back().time);
    return end;
}

bool AnimationClip::SetCurve(const std::string& relativePath, const std::string& property,
                             AnimationCurve curve) {
    Binding binding{relativePath, property, Target::Active, 0, {}, {}};
    // Gives the channel index of a one-letter suffix: "y" in "xyz" is 1, while "w" in "xyz" or an
    // empty suffix gives -1 and the property is refused.
    auto component = [](std::string_view suffix, std::string_view allowed) -> int {
        if (suffix.size() != 1) return -1;
        auto at = allowed.find(suffix[0]);
        return at == std::string_view::npos ? -1 : static_cast<int>(at);
    };
    std::string_view p = property;
    auto dot = p.rfind('.');
    std::string_view head = dot == std::string_view::npos ? p : p.substr(0, dot);
    std::string_view tail = dot == std::string_view::npos ? std::string_view{} : p.substr(dot + 1);
    bool ok = true;
    // Tested on the whole property before the split at the last dot counts, because shape names
    // may contain dots: "blendShape.mouth.open" keeps "mouth.open". The prefix is 11 characters
    // long, so a longer property has a non-empty shape name.
    if (p.rfind("blendShape.", 0) == 0 && p.size() > 11) {
        binding.target = Target::BlendShape;
        binding.shapeName = property.substr(11);
    } else if (p == "m_IsActive") {
        binding.target = Target::Active;
    } else if (head == "localPosition" || head == "m_LocalPosition") {
        binding.target = Target::Position;
        ok = (binding.component = component(tail, "xyz")) >= 0;
    } else if (head == "localRotation" || head == "m_LocalRotation") {
        binding.target = Target::Rotation;
        ok = (binding.component = component(tail, "xyzw")) >= 0;
    } else if (head == "localEulerAngles" || head == "localEulerAnglesRaw") {
        binding.target = Target::Euler;
        ok = (binding.component = component(tail, "xyz")) >= 0;
    } else if (head == "localScale" || head == "m_LocalScale") {
        binding.target = Target::Scale;
        ok = (binding.component = component(tail, "xyz")) >= 0;
    } else {
        ok = false;
    }
    // Refused before bindings_ is touched, so a bad name leaves the clip as it was.
    if (!ok) {
        Log::Error("AnimationClip '" + name() + "': cannot animate property '" + property + "'");
        return false;
    }
    // Compares the spelling as given: "localPosition.x" and "m_LocalPosition.x" count as different
    // properties here, and GetCurve needs the same spelling that was bound.
    auto same = [&](const Binding& b) { return b.path == relativePath && b.property == property; };
    bindings_.erase(std::remove_if(bindings_.begin(), bindings_.end(), same), bindings_.end());
    if (!curve.keys().empty()) {
        binding.curve = std::move(curve);
        bindings_.push_back(std::move(binding));
    }
    return true;
}

const AnimationCurve* AnimationClip::GetCurve(std::string_view relativePath,
                                              std::string_view property) const {
    for (const auto& b : bindings_)
        if (b.path == relativePath && b.property == property) return &b.curve;
    return nullptr;
}

void AnimationClip::SampleAnimation(GameObject& root, float time) const {
    ClipPose pose;
    Accumulate(root, time, 1, pose);
    pose.Apply();
}

// The reference points into poses_ and may dangle after the next call adds a transform, so use it
// at once, as Accumulate does.
ClipPose::Pose& ClipPose::Of(Transform* transform) {
    for (auto& pose : poses_)
        if (pose.transform == transform) return pose;
    poses_.push_back(Pose{transform, {}, {}, {}, {}, {}});
    return poses_.back();
}

void AnimationClip::Accumulate(GameObject& root, float time, float weight, ClipPose& pose) const {
    // Keeps a weighted sum and the total weight per channel. Values 10 at weight 1 and 20 at
    // weight 3 give 70 and 4, which Apply turns into 17.5.
    const auto add = [weight](ClipPose::Channels& channels, int component, float value) {
        channels.sum[component] += weight * value;
        channels.weight[component] += weight;
    };
    for (const auto& b : bindings_) {
        // Looked up at every sampling rather than stored, so one clip can be sampled on different
        // roots.
        Transform* t = b.path.empty() ? &root.transform() : root.transform().Find(b.path);
        if (!t) continue;
        const float value = b.curve.Evaluate(time);
        switch (b.target) {
            case Target::Position: add(pose.Of(t).position, b.component, value); break;
            case Target::Rotation: add(pose.Of(t).rotation, b.component, value); break;
            case Target::Euler: add(pose.Of(t).euler, b.component, value); break;
            case Target::Scale: add(pose.Of(t).scale, b.component, value); break;
            case Target::Active: add(pose.Of(t).active, 0, value); break;
            case Target::BlendShape: {
                auto* skinned = t->gameObject().GetComponent<SkinnedMeshRenderer>();
                if (!skinned || !skinned->sharedMesh) break;
                const int index = skinned->sharedMesh->GetBlendShapeIndex(b.shapeName);
                // Entries are shared by renderer and shape index, so several clips driving one
                // shape are averaged instead of overwriting each other.
                auto shape = std::find_if(pose.shapes_.begin(), pose.shapes_.end(), [&](const ClipPose::Shape& s) {
                    return s.renderer == skinned && s.index == index;
                });
                if (shape == pose.shapes_.end()) {
                    pose.shapes_.push_back({skinned, index, {}});
                    shape = pose.shapes_.end() - 1;
                }
                add(shape->value, 0, value);
                break;
            }
        }
    }
}

void ClipPose::Apply() {
    // Components of one transform are set together, so x, y and z curves make one change.
    auto merge = [](auto current, const Channels& channels, int count) {
        bool any = false;
        for (int i = 0; i < count; ++i) {
            // A channel without positive weight keeps its current value, which also avoids
            // dividing by zero. A lone y curve thus leaves x and z as they are.
            if (channels.weight[i] > 0) {
                current[i] = channels.sum[i] / channels.weight[i];
                any = true;
            }
        }
        return std::pair{current, any};
    };
    for (const Pose& pose : poses_) {
        Transform& t = *pose.transform;
        if (auto [p, any] = merge(t.localPosition(), pose.position, 3); any) t.SetLocalPosition(p);
        // The mean of unit quaternions is generally shorter than 1: (0,0,0,1) and (0,0,1,0)
        // average to (0,0,0.5,0.5), about 0.71 long. Euler angles are read and set after this, so
        // they build on the new rotation and win where both are bound.
        if (auto [r, any] = merge(t.localRotation(), pose.rotation, 4); any) t.SetLocalRotation(r.normalized());
        if (auto [e, any] = merge(t.localEulerAngles(), pose.euler, 3); any) t.SetLocalEulerAngles(e);
        if (auto [s, any] = merge(t.localScale(), pose.scale, 3); any) t.SetLocalScale(s);
    }
    for (const Shape& shape : shapes_)
        if (shape.value.weight[0] > 0) shape.renderer->SetBlendShapeWeight(shape.index, shape.value.sum[0] / shape.value.weight[0]);
    // Activity last: it runs enable and disable callbacks.
    std::vector<std::pair<Ref<GameObject>, bool>> activity;
    // Collected into a separate list first, so the callbacks run without poses_ being walked. The
    // test is strict: 1 and 0 at equal weights average to 0.5, which means inactive.
    for (const Pose& pose : poses_)
        if (pose.active.weight[0] > 0)
            activity.emplace_back(Ref<GameObject>(&pose.transform->gameObject()),
                                  pose.active.sum[0] / pose.active.weight[0] > 0.5f);
    // Objects already in the wanted state are skipped, so SetActive is not called again on every
    // frame.
    for (auto& [go, active] : activity)
        if (go && go->activeSelf() != active) go->SetActive(active);
}

}  // namespace engine
