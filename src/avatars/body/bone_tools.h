#pragma once
// Bone lookups over an object and its active descendants, depth first.

#include <string>
#include <string_view>

namespace engine {
class Transform;
}

namespace Velmorant::Avatars::BoneTools {

// ASCII lower case, as names are compared.
std::string Lower(std::string_view text);
// The first object whose lower-case name contains `key` (written in lower case), or null.
engine::Transform* FindBoneInChildren(engine::Transform& object, std::string_view key);
// The first object named exactly `name`, or null.
engine::Transform* FindNamed(engine::Transform& object, std::string_view name);
// The first object whose lower-case name is exactly `name`, or null.
engine::Transform* FindNamedIgnoringCase(engine::Transform& object, std::string_view lowerName);
// Names of `object` and its ancestors below `top`, outermost first, joined by "/"; the object's
// own name when it is `top`.
std::string PathBelow(const engine::Transform& top, const engine::Transform& object);

}  // namespace Velmorant::Avatars::BoneTools
