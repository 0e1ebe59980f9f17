#pragma once
// Poses a character from a tracked body: the character's root takes the body's pose and each joint
// named in the body turns the character's bone of exactly that name (its local rotation). Joints the
// character lacks are skipped.

#include <map>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "platform/ar/ar_human_body_manager.h"

namespace platform::ar {

class ARHumanBoneController : public engine::Component {
public:
    engine::Ref<engine::GameObject> character;

    // Finds the character's bones by name (the first of a name, depth first).
    void InitializeSkeletonJoints();
    void ApplyBodyPose(const ARHumanBody& body);

    size_t jointCount() const { return joints_.size(); }
    int posesApplied() const { return posesApplied_; }

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<ARHumanBoneController>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "ARHumanBoneController"; }

private:
    std::map<std::string, engine::Ref<engine::Transform>> joints_;
    int posesApplied_ = 0;
};

}  // namespace platform::ar
