#pragma once
// Bone lookups over an object and its active descendants, depth first.

#include <string>
#include <string_view>

#include <vector>

namespace engine {
class SkinnedMeshRenderer;
class Transform;
}  // namespace engine

namespace Velmorant::Avatars::BoneTools {

// ASCII lower case, as names are compared.
std::string Lower(std::string_view text);
// The first object whose lower-case name contains `key` (written in lower case), or null.
engine::Transform* FindBoneInChildren(engine::Transform& object, std::string_view key);
// The first object named exactly `name`, or null.
engine::Transform* FindNamed(engine::Transform& object, std::string_view name);
// The first object whose lower-case name is exactly `name`, or null.
engine::Transform* FindNamedIgnoringCase(engine::Transform& object, std::string_view lowerName);
// The skinned meshes of `object` and its active descendants.
std::vector<engine::SkinnedMeshRenderer*> SkinnedMeshes(engine::Transform& object);
// Names of `object` and its ancestors below `top`, outermost first, joined by "/"; the object's
// own name when it is `top`.
std::string PathBelow(const engine::Transform& top, const engine::Transform& object);

}  // namespace Velmorant::Avatars::BoneTools
