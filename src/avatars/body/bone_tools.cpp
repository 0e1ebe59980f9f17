/*
 * Searches an object tree by name, collects its skinned meshes and builds name paths. The lookups
 * share one depth-first walk and differ in the name test they pass to it. Results follow child
 * order, so with several matches the earliest in that walk is returned.
 */
#include "avatars/body/bone_tools.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/gfx/skinned_mesh_renderer.h"

namespace Velmorant::Avatars::BoneTools {
std::string Lower(std::string_view text) {
    std::string lower(text);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

namespace {

engine::Transform* FindFirst(engine::Transform& t, bool isStart, const std::function<bool(const std::string&)>& match) {
    // An inactive object hides its whole subtree, but the start object is searched even when it is
    // inactive itself.
    if (!isStart && !t.gameObject().activeSelf()) return nullptr;
    if (match(t.gameObject().name())) return &t;
    for (engine::Transform* child : t.children())
        if (engine::Transform* found = FindFirst(*child, false, match)) return found;
    return nullptr;
}

void CollectSkinned(engine::Transform& t, bool isStart, std::vector<engine::SkinnedMeshRenderer*>& out) {
    if (!isStart && !t.gameObject().activeSelf()) return;
    if (auto* skinned = t.gameObject().GetComponent<engine::SkinnedMeshRenderer>()) out.push_back(skinned);
    for (engine::Transform* child : t.children()) CollectSkinned(*child, false, out);
}

}  // namespace

std::vector<engine::SkinnedMeshRenderer*> SkinnedMeshes(engine::Transform& object) {
    std::vector<engine::SkinnedMeshRenderer*> out;
    CollectSkinned(object, true, out);
    return out;
}

engine::Transform* FindBoneInChildren(engine::Transform& object, std::string_view key) {
    // Only the object's name is lowered, so a key with a capital never matches. An empty key
    // matches the start object at once.
    return FindFirst(object, true, [&](const std::string& name) { return Lower(name).find(key) != std::string::npos; });
}

engine::Transform* FindNamed(engine::Transform& object, std::string_view name) {
    return FindFirst(object, true, [&](const std::string& own) { return own == name; });
}

engine::Transform* FindNamedIgnoringCase(engine::Transform& object, std::string_view lowerName) {
    return FindFirst(object, true, [&](const std::string& own) { return Lower(own) == lowerName; });
}

std::string PathBelow(const engine::Transform& top, const engine::Transform& object) {
    if (&object == &top) return object.gameObject().name();
    std::vector<const engine::Transform*> chain;
    // When `object` is not below `top`, the climb ends at the outermost ancestor and the path
    // holds the full chain. For Hips/Spine1 under `top` the result is "Hips/Spine1", without the
    // name of `top`.
    for (const engine::Transform* t = &object; t && t != &top; t = t->parent()) chain.push_back(t);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->gameObject().name();
    }
    return path;
}

}  // namespace Velmorant::Avatars::BoneTools
