#pragma once
// The bones of a loaded body that the rest of the avatar code needs, found once under the body
// holder it sits on.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
}

namespace Velmorant::Avatars {

class AvatarBody : public engine::Component {
public:
    bool mapped = false;
    bool rigged = false;  // set by RigAvatar, read by nothing
    engine::Ref<engine::Transform> root, hips, headBone, spineBone, neckBone, neckPlug;

    // Finds the bones (once); without "root" the body stays unmapped.
    void MapBody();
    engine::Transform* GetRoot();
    engine::Transform* GetHips();
    engine::Transform* GetHead();
    engine::Transform* GetNeck();
    engine::Transform* GetSpine();
    engine::Transform* GetNeckPlug();
    // The first object under the body whose lower-case name contains `key`.
    engine::Transform* FindBone(std::string_view key);
    void RigAvatar() { rigged = true; }
    void ResetPose() {}
    void DestroyBody() {}

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<AvatarBody>(); }
    std::string typeName() const override { return "AvatarBody"; }
};

}  // namespace Velmorant::Avatars
