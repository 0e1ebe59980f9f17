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
    for (const auto& b : bindings_)
        if (!b.curve.keys().empty()) end = std::max(end, b.curve.keys().back().time);
    return end;
}

bool AnimationClip::SetCurve(const std::string& relativePath, const std::string& property,
                             AnimationCurve curve) {
    Binding binding{relativePath, property, Target::Active, 0, {}, {}};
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
    if (!ok) {
        Log::Error("AnimationClip '" + name() + "': cannot animate property '" + property + "'");
        return false;
    }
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
    // Components of one transform are gathered first, so x, y and z curves make one change.
    struct Pose {
        Transform* transform;
        float position[3], rotation[4], euler[3], scale[3];
        unsigned positionMask = 0, rotationMask = 0, eulerMask = 0, scaleMask = 0;
        std::optional<bool> active;
    };
    std::vector<Pose> poses;
    auto poseOf = [&](Transform* t) -> Pose& {
        for (auto& pose : poses)
            if (pose.transform == t) return pose;
        poses.push_back(Pose{t, {}, {}, {}, {}, 0, 0, 0, 0, std::nullopt});
        return poses.back();
    };
    for (const auto& b : bindings_) {
        Transform* t = b.path.empty() ? &root.transform() : root.transform().Find(b.path);
        if (!t) continue;
        float value = b.curve.Evaluate(time);
        unsigned bit = 1u << b.component;
        switch (b.target) {
            case Target::Position:
                poseOf(t).position[b.component] = value, poseOf(t).positionMask |= bit;
                break;
            case Target::Rotation:
                poseOf(t).rotation[b.component] = value, poseOf(t).rotationMask |= bit;
                break;
            case Target::Euler:
                poseOf(t).euler[b.component] = value, poseOf(t).eulerMask |= bit;
                break;
            case Target::Scale:
                poseOf(t).scale[b.component] = value, poseOf(t).scaleMask |= bit;
                break;
            case Target::Active:
                poseOf(t).active = value > 0.5f;
                break;
            case Target::BlendShape: {
                auto* skinned = t->gameObject().GetComponent<SkinnedMeshRenderer>();
                if (skinned && skinned->sharedMesh)
                    skinned->SetBlendShapeWeight(skinned->sharedMesh->GetBlendShapeIndex(b.shapeName), value);
                break;
            }
        }
    }
    auto merge = [](auto current, const float* values, unsigned mask, int count) {
        for (int i = 0; i < count; ++i)
            if (mask & (1u << i)) current[i] = values[i];
        return current;
    };
    for (const Pose& pose : poses) {
        Transform& t = *pose.transform;
        if (pose.positionMask)
            t.SetLocalPosition(merge(t.localPosition(), pose.position, pose.positionMask, 3));
        if (pose.rotationMask)
            t.SetLocalRotation(merge(t.localRotation(), pose.rotation, pose.rotationMask, 4).normalized());
        if (pose.eulerMask) t.SetLocalEulerAngles(merge(t.localEulerAngles(), pose.euler, pose.eulerMask, 3));
        if (pose.scaleMask) t.SetLocalScale(merge(t.localScale(), pose.scale, pose.scaleMask, 3));
    }
    // Activity last: it runs enable and disable callbacks.
    std::vector<std::pair<Ref<GameObject>, bool>> activity;
    for (const Pose& pose : poses)
        if (pose.active) activity.emplace_back(Ref<GameObject>(&pose.transform->gameObject()), *pose.active);
    for (auto& [go, active] : activity)
        if (go && go->activeSelf() != active) go->SetActive(active);
}

}  // namespace engine
