// Turning a hair's bone chains into jointed bodies: the chains found on the reference hair
// skeleton, each bone jointed to the one above it, a flattened chain, anchors put back.

#include <gtest/gtest.h>

#include "avatars/head/accessories_physics_controller.h"
#include "engine/core/game_object.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "support/engine_fixture.h"
#include "support/head_asset_samples.h"

namespace {
using namespace engine;
using Velmorant::Avatars::AccessoriesPhysicsController;

// Drives the hair physics controller on a reference skeleton that is set up anew for each test.
// The search test checks which bones are taken as chain roots; the other two call the set-up
// methods directly on a chain's top bone, with no search first. The recursive set-up keeps the
// hierarchy, joints neighbours and records the joints that the anchor reset later walks, while the
// other set-up moves active bones directly under the root and records nothing. No frames are run,
// so the checks read the state the calls leave behind.
class AccessoriesPhysicsTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        hair = &testing_support::ReferenceHairSkeleton();
        physics = &hair->AddComponent<AccessoriesPhysicsController>();
        // The two limits differ in value, so a set-up that swapped swing1 and swing2 would fail
        // the checks below.
        physics->joint1Limit = {20, 0.1f, 0.01f};
        physics->joint2Limit = {35, 0, 0.02f};
    }
    // Finds a bone by its place in the untouched hierarchy, so chain and k must name an existing
    // bone. After PrepareChain has moved bones, look them up from the chain's root instead.
    Transform& Bone(int chain, int k) const {
        return *hair->transform().Find("HairRoot/" + Path(chain, k));
    }
    // Joins the names of all bones down to k: Path(2, 1) gives "Bone.2.0/Bone.2.1".
    static std::string Path(int chain, int k) {
        std::string path;
        for (int i = 0; i <= k; ++i) path += (i ? "/Bone." : "Bone.") + std::to_string(chain) + "." + std::to_string(i);
        return path;
    }
    GameObject* hair = nullptr;
    AccessoriesPhysicsController* physics = nullptr;
};

TEST_F(AccessoriesPhysicsTest, ChainsStartOneBelowEachChildOfTheRootWithTwoLevelsUnderIt) {
    // A short strand (one bone under one) starts no chain.
    GameObject& shortStrand = GameObject::Create("Bone.9.0", hair->transform().Find("HairRoot"));
    GameObject::Create("Bone.9.1", &shortStrand.transform());
    physics->FindChains();
    ASSERT_EQ(physics->rootBone.get(), hair->transform().Find("HairRoot")) << "the parent of the first \"bone.\"";
    ASSERT_EQ(physics->chainRoots.size(), 6u);
    // Index 1 is the second bone of a chain: the search returns the bone below each child of the
    // root, not the child itself.
    for (int c = 0; c < 6; ++c) EXPECT_EQ(physics->chainRoots[static_cast<size_t>(c)].get(), &Bone(c, 1));

    // Found again from scratch; a hair without such bones has none.
    GameObject& bald = GameObject::Create("Bald");
    GameObject::Create("Strand", &GameObject::Create("Band", &bald.transform()).transform());
    auto& none = bald.AddComponent<AccessoriesPhysicsController>();
    // A stale entry is planted first, so the empty list below shows that the search clears old
    // results.
    none.chainRoots.emplace_back(&bald.transform());
    none.FindChains();
    EXPECT_TRUE(none.chainRoots.empty());
    EXPECT_FALSE(none.rootBone);
}

TEST_F(AccessoriesPhysicsTest, EachBoneIsJointedToTheBodyAboveItAndAnchorsGoBack) {
    Transform& top = Bone(0, 0);
    physics->PrepareChainRecursive(top, top, nullptr);
    auto* topBody = top.gameObject().GetComponent<Rigidbody>();
    ASSERT_TRUE(topBody);
    EXPECT_TRUE(topBody->isKinematic);
    EXPECT_FALSE(top.gameObject().GetComponent<CharacterJoint>());
    // Three bones give two joints, because the top one has nothing above it to hang from.
    ASSERT_EQ(physics->cJoints.size(), 2u);
    for (int k = 1; k < 3; ++k) {
        Transform& bone = Bone(0, k);
        auto* body = bone.gameObject().GetComponent<Rigidbody>();
        auto* joint = bone.gameObject().GetComponent<CharacterJoint>();
        auto* sphere = bone.gameObject().GetComponent<SphereCollider>();
        ASSERT_TRUE(body && joint && sphere);
        EXPECT_FALSE(body->isKinematic);
        EXPECT_EQ(body->drag, 3);
        EXPECT_EQ(body->angularDrag, 20);
        Rigidbody* above = Bone(0, k - 1).gameObject().GetComponent<Rigidbody>();
        EXPECT_EQ(joint->connectedBody.get(), above);
        EXPECT_EQ(joint->connectedAnchor, Bone(0, k - 1).position());
        EXPECT_EQ(joint->swing1Limit, physics->joint1Limit);
        EXPECT_EQ(joint->swing2Limit, physics->joint2Limit);
        EXPECT_FLOAT_EQ(sphere->radius, 0.01f);
        // Joints are recorded from the top down, so bone k sits at index k - 1.
        EXPECT_EQ(physics->cJoints[static_cast<size_t>(k - 1)].get(), joint);
    }
    // Spoils both anchors of the last bone's joint, so that only a real reset can bring back zero
    // and the position of the bone above.
    physics->cJoints[1]->anchor = {1, 2, 3};
    physics->cJoints[1]->connectedAnchor = {4, 5, 6};
    physics->UpdateAnchors();
    EXPECT_EQ(physics->cJoints[1]->anchor, Vector3::zero);
    EXPECT_EQ(physics->cJoints[1]->connectedAnchor, Bone(0, 1).position());
}

TEST_F(AccessoriesPhysicsTest, APreparedChainHangsEveryBoneDirectlyFromItsRoot) {
    Transform& root = Bone(2, 0);
    const Vector3 tip = Bone(2, 2).position();
    Bone(2, 2).gameObject().SetActive(false);  // inactive bones are left as they are
    physics->PrepareChain(root);
    auto* rootBody = root.gameObject().GetComponent<Rigidbody>();
    ASSERT_TRUE(rootBody && rootBody->isKinematic);
    Transform* middle = root.Find("Bone.2.1");
    ASSERT_TRUE(middle);
    auto* joint = middle->gameObject().GetComponent<CharacterJoint>();
    ASSERT_TRUE(joint && middle->gameObject().GetComponent<Rigidbody>());
    EXPECT_EQ(joint->connectedBody.get(), rootBody);
    EXPECT_FLOAT_EQ(middle->gameObject().GetComponent<SphereCollider>()->radius, 0.0002f);
    // The inactive bone is still found under its old parent, so the path goes through the middle
    // bone.
    Transform* last = root.Find("Bone.2.1/Bone.2.2");
    ASSERT_TRUE(last);
    EXPECT_FALSE(last->gameObject().GetComponent<CharacterJoint>());
    EXPECT_EQ(last->position(), tip);

    // With every bone active, the whole chain hangs from the root, where it was.
    Transform& other = Bone(3, 0);
    // Read before the set-up, since Bone(3, 2) no longer resolves once the chain is flattened.
    const Vector3 end = Bone(3, 2).position();
    physics->PrepareChain(other);
    ASSERT_EQ(other.childCount(), 2);
    Transform* flat = other.Find("Bone.3.2");
    ASSERT_TRUE(flat);
    EXPECT_LT((flat->position() - end).magnitude(), 1e-6f);
    EXPECT_EQ(flat->gameObject().GetComponent<CharacterJoint>()->connectedBody.get(),
              other.gameObject().GetComponent<Rigidbody>());
    EXPECT_TRUE(physics->cJoints.empty()) << "only the recursive set-up remembers its joints";
}

}  // namespace
