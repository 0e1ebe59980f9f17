/*
 * Turns hair bone chains into jointed rigid bodies in one of two ways. PrepareChain flattens a
 * chain so that its objects hang directly from a kinematic root, while PrepareChainRecursive keeps
 * the hierarchy and joints each object to its parent. Only the recursive way records its joints
 * and anchors, in three parallel lists that UpdateAnchors later writes back, so joints made by
 * PrepareChain are not restored.
 */
#include "avatars/head/accessories_physics_controller.h"

#include <functional>

#include "avatars/body/bone_tools.h"
#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace Velmorant::Avatars {
namespace {

// Reuses a body already there, so an object reached both as a chain's root and as a link keeps one
// body.
engine::Rigidbody& BodyOf(engine::Transform& object) {
    auto* body = object.gameObject().GetComponent<engine::Rigidbody>();
    return body ? *body : object.gameObject().AddComponent<engine::Rigidbody>();
}

engine::CharacterJoint& JointTo(engine::Transform& object, engine::Rigidbody& body) {
    auto& joint = object.gameObject().AddComponent<engine::CharacterJoint>();
    joint.connectedBody = &body;
    return joint;
}

void AddSphere(engine::Transform& object, float radius) {
    object.gameObject().AddComponent<engine::SphereCollider>().radius = radius;
}

}  // namespace

void AccessoriesPhysicsController::FindChains() {
    chainRoots.clear();
    if (!rootBone) {
        engine::Transform* first = BoneTools::FindBoneInChildren(transform(), "bone.");
        if (!first || !first->parent()) return;
        rootBone = first->parent();
    }
    // Only the first child is followed: with A holding B holding C, B becomes a chain root; if B
    // is a leaf, A gives none, even when a later child of A goes deeper.
    for (int c = 0; c < rootBone->childCount(); ++c) {
        engine::Transform& child = *rootBone->GetChild(c);
        if (child.childCount() == 0) continue;
        engine::Transform& next = *child.GetChild(0);
        if (next.childCount() > 0) chainRoots.emplace_back(&next);
    }
}

void AccessoriesPhysicsController::PrepareChainRecursive(engine::Transform& chainRoot, engine::Transform& object,
                                                         engine::Rigidbody* body) {
    engine::Rigidbody& own = BodyOf(object);
    own.drag = 3;
    own.angularDrag = 20;
    if (!body) {
        own.isKinematic = true;
    } else {
        engine::CharacterJoint& joint = JointTo(object, *body);
        joint.connectedAnchor = body->transform().position();
        joint.swing1Limit = joint1Limit;
        joint.swing2Limit = joint2Limit;
        AddSphere(object, 0.01f);
        // The three lists must grow together, since UpdateAnchors pairs them by index.
        cJoints.emplace_back(&joint);
        anchors.push_back(joint.anchor);
        connectedAnchor.push_back(joint.connectedAnchor);
    }
    // The body just set up is passed down, so a parent's body exists before its children's joints
    // refer to it.
    for (int c = 0; c < object.childCount(); ++c) PrepareChainRecursive(chainRoot, *object.GetChild(c), &own);
}

void AccessoriesPhysicsController::PrepareChain(engine::Transform& chainRoot) {
    engine::Rigidbody& root = BodyOf(chainRoot);
    root.isKinematic = true;
    // Listed first: moving an object changes the hierarchy being walked.
    std::vector<engine::Transform*> below;
    std::function<void(engine::Transform&)> collect = [&](engine::Transform& node) {
        for (int c = 0; c < node.childCount(); ++c) {
            engine::Transform& child = *node.GetChild(c);
            // An inactive object is skipped with everything below it, and stays under its present
            // parent.
            if (!child.gameObject().activeInHierarchy()) continue;
            below.push_back(&child);
            collect(child);
        }
    };
    collect(chainRoot);
    for (engine::Transform* object : below) {
        object->SetParent(&chainRoot, true);
        BodyOf(*object);
        JointTo(*object, root);
        AddSphere(*object, 0.0002f);
    }
}

void AccessoriesPhysicsController::UpdateAnchors() {
    for (size_t i = 0; i < cJoints.size() && i < anchors.size() && i < connectedAnchor.size(); ++i) {
        // An empty reference is passed over, not erased, so later joints keep their own anchors.
        if (!cJoints[i]) continue;
        cJoints[i]->anchor = anchors[i];
        cJoints[i]->connectedAnchor = connectedAnchor[i];
    }
}

// The anchors are plain values and need no remapping.
void AccessoriesPhysicsController::Remap(const engine::CloneMap& map) {
    map.Remap(rootBone);
    for (auto& root : chainRoots) map.Remap(root);
    for (auto& joint : cJoints) map.Remap(joint);
}

}  // namespace Velmorant::Avatars
