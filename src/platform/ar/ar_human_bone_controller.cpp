/*
 * Indexes a character's bones by object name, then writes each reported body pose onto the
 * character's root and the bones found.
 */
#include "platform/ar/ar_human_bone_controller.h"

#include "engine/core/clone_map.h"

namespace platform::ar {
namespace {

void Collect(engine::Transform& bone, std::map<std::string, engine::Ref<engine::Transform>>& out) {
    // try_emplace keeps the entry already there, so a parent wins over a descendant of the same
    // name.
    out.try_emplace(bone.gameObject().name(), &bone);
    for (engine::Transform* child : bone.children()) Collect(*child, out);
}

}  // namespace

void ARHumanBoneController::InitializeSkeletonJoints() {
    joints_.clear();
    if (character) Collect(character->transform(), joints_);
}

// Uses the bones from the last InitializeSkeletonJoints; until that has run, only the root moves.
void ARHumanBoneController::ApplyBodyPose(const ARHumanBody& body) {
    if (!character) return;
    character->transform().SetPositionAndRotation(body.pose.position, body.pose.rotation);
    for (const auto& [name, turn] : body.joints)
        if (auto found = joints_.find(name); found != joints_.end() && found->second)
            found->second->SetLocalRotation(turn);
    posesApplied_++;
}

void ARHumanBoneController::Remap(const engine::CloneMap& map) {
    map.Remap(character);
    for (auto& [name, bone] : joints_) map.Remap(bone);
}

}  // namespace platform::ar
