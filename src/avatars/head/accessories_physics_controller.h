#pragma once
// On a hair style: can turn its bone chains into swinging chains of rigid bodies tied by
// character joints. Nothing runs by itself; the set-up runs only when called.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "engine/physics/character_joint.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace Velmorant::Avatars {

class AccessoriesPhysicsController : public engine::Component {
public:
    // Scene settings: the swing limits of the joints made.
    engine::SoftJointLimit joint1Limit, joint2Limit;
    engine::Ref<engine::Transform> rootBone;  // its children start the chains; found when not set

    std::vector<engine::Ref<engine::Transform>> chainRoots;
    std::vector<engine::Ref<engine::CharacterJoint>> cJoints;
    std::vector<engine::Vector3> anchors, connectedAnchor;  // one each per joint in cJoints

    // The chains' first bones: for each child of the root bone with two levels below it, its first
    // child. Without a root bone, the parent of the first "bone." object is taken.
    void FindChains();
    // The chain root kinematic; every object under it moved directly under it and jointed to it.
    void PrepareChain(engine::Transform& chainRoot);
    // `object` gets a damped body, and with `body` a joint to it (remembered) and a small sphere;
    // its children follow, jointed to its body. Without `body` it is kinematic.
    void PrepareChainRecursive(engine::Transform& chainRoot, engine::Transform& object, engine::Rigidbody* body);
    // Puts every remembered anchor and connected anchor back on its joint.
    void UpdateAnchors();

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<AccessoriesPhysicsController>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "AccessoriesPhysicsController"; }
};

}  // namespace Velmorant::Avatars
