/*
 * Checks that the bones of hair and accessories follow points of a face mesh and that their
 * materials are copied and tinted as intended. The fixture writes a bone map to the streaming
 * assets, builds a head with a small face beside its head bone, and starts the component that
 * drives the bones. A test creates followers, initialises them from the loaded map and attaches
 * them; stepping frames then bakes the face and moves their bones.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "avatars/formats/avatar_streams.h"
#include "avatars/formats/head_streams.h"
#include "avatars/head/ar_face_accesories_bones_controller.h"
#include "avatars/head/virtual_bones.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/paths.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "support/engine_fixture.h"

namespace {
using namespace engine;
using namespace Velmorant::Avatars;

// A face of four vertices under a head bone, a bone map tying "Bone.A" to vertex 1, "Bone.B" to
// vertex 3, "Missing" to vertex 0 and "Bone.C" to vertex 99 (past the mesh).
class VirtualBonesTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        AccBoneMapping map;
        // The order of the entries matters: a follower's bone list uses the same indices, so 0 is
        // Bone.A, 1 is Bone.B, 2 is Missing and 3 is Bone.C.
        map.mapping = {{1, "Bone.A"}, {3, "Bone.B"}, {0, "Missing"}, {99, "Bone.C"}};
        std::string error;
        std::filesystem::create_directories(Paths::streamingAssetsPath() / "HeadModelOffsets");
        ASSERT_TRUE(WriteAvatarStream(Paths::streamingAssetsPath() / "HeadModelOffsets" / "AccBoneMappingv1.abmap",
                                      *ToStream(map), &error))
            << error;
        GameObject& headObject = GameObject::Create("HeadObject");
        headBone = &GameObject::Create("Head", &headObject.transform()).transform();
        GameObject& faceObject = GameObject::Create("BaseFace", &headObject.transform());
        // The offset of 1 upwards puts vertex 1 at (1, 1, 0) and vertex 3 at (1, 2, 0), the
        // positions expected of the driven bones.
        faceObject.transform().SetPosition({0, 1, 0});
        Mesh& mesh = AssetStore::Create<Mesh>("face");
        mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
        mesh.SetTriangles({0, 1, 2, 1, 3, 2});
        face = &faceObject.AddComponent<SkinnedMeshRenderer>();
        face->sharedMesh = &mesh;
        bones = &headObject.AddComponent<VirtualBones>();
        bones->InitForFace(face, headBone);
    }

    // A hair whose skeleton has Bone.A, Bone.B twice (the later one is driven) and Bone.C.
    ARFaceAccesoriesBonesController& Hair(const std::string& name, bool byMesh = false) {
        GameObject& hair = GameObject::Create(name);
        Transform& a = GameObject::Create("Bone.A", &hair.transform()).transform();
        // The first Bone.B sits under Bone.A and the second directly under the hair, as its child
        // 1, so a test can tell which of them was picked.
        GameObject::Create("Bone.B", &a);
        GameObject::Create("Bone.B", &hair.transform());
        GameObject::Create("Bone.C", &hair.transform());
        for (const char* part : {"Strands", "Band"}) {
            auto& renderer = GameObject::Create(part, &hair.transform()).AddComponent<SkinnedMeshRenderer>();
            renderer.SetSharedMaterial(&AssetStore::Create<Material>("Unlit/Color"));
        }
        auto& follower = hair.AddComponent<ARFaceAccesoriesBonesController>();
        follower.MaterialByMesh = byMesh;
        return follower;
    }

    Transform* headBone = nullptr;
    SkinnedMeshRenderer* face = nullptr;
    VirtualBones* bones = nullptr;
};

TEST_F(VirtualBonesTest, FollowersBonesGoToTheirFacePointsTurnedWithTheHead) {
    ASSERT_TRUE(bones->GetMapping());
    ASSERT_EQ(bones->virtualBones.size(), 4u);
    Frames(2);
    EXPECT_EQ(bones->bakes(), 0) << "no follower, no baking";

    auto& plain = Hair("Plain");
    auto& mirrored = Hair("Mirrored");
    plain.Init(*bones->GetMapping(), false);
    mirrored.Init(*bones->GetMapping(), true);
    Transform* c = plain.transform().Find("Bone.C");
    // An unlikely position, so that any move of this bone would show.
    c->SetPosition({5, 5, 5});
    bones->AddHair(plain);
    bones->AddMorphAccessorie(mirrored);
    EXPECT_EQ(bones->GetAttachedHair(0), &plain);
    EXPECT_EQ(bones->GetAttachedHair(1), nullptr);
    EXPECT_EQ(plain.accBones[2].get(), nullptr) << "a bone the hair lacks";
    ASSERT_EQ(plain.accBones[1].get(), plain.transform().GetChild(1)) << "the later of two equal names";

    // The face is a sibling of the head bone, so this turn moves none of the points. It only
    // changes the rotation given to the driven bones.
    headBone->SetEulerAngles({0, 90, 0});
    LogCapture log;
    Frames(2);
    // Two frames with two followers make two bakes: the face is baked once a frame and the result
    // is shared.
    EXPECT_EQ(bones->bakes(), 2);
    EXPECT_EQ(log.Count("vertex 99 is not on the face mesh"), 1) << "logged once";
    Transform* a = plain.accBones[0].get();
    EXPECT_LT((a->position() - Vector3(1, 1, 0)).magnitude(), 1e-5f);
    EXPECT_LT((plain.accBones[1]->position() - Vector3(1, 2, 0)).magnitude(), 1e-5f);
    EXPECT_LT(Quaternion::Angle(a->rotation(), Quaternion::Euler(0, 90, 0)), 0.05f);
    EXPECT_EQ(c->position(), Vector3(5, 5, 5)) << "a point past the mesh leaves its bone";
    Transform* ma = mirrored.accBones[0].get();
    EXPECT_LT((ma->position() - a->position()).magnitude(), 1e-5f);
    // The mirrored follower adds half a turn: 90 + 180 = 270 degrees, at an unchanged position.
    EXPECT_LT(Quaternion::Angle(ma->rotation(), Quaternion::Euler(0, 270, 0)), 0.05f) << "turned about its own up";

    // The face deforms: the points follow.
    face->transform().SetPosition({0, 3, 0});
    Frames(1);
    // Vertex 1 is (1, 0, 0) in the mesh and the face now stands at height 3, which gives (1, 3,
    // 0).
    EXPECT_LT((a->position() - Vector3(1, 3, 0)).magnitude(), 1e-5f);

    bones->DestroyAllHair();
    bones->DestroyAllMorphAccessories();
    Frames(1);
    EXPECT_TRUE(bones->spawnedAcc.empty() && bones->spawnedMorphAcc.empty());
    // With the last follower gone the count must stand still, as it did before the first one came.
    const int bakes = bones->bakes();
    Frames(1);
    EXPECT_EQ(bones->bakes(), bakes);
}

TEST_F(VirtualBonesTest, TheTintGoesToTheSharedCopyOnly) {
    auto& shared = Hair("Shared");
    auto& byMesh = Hair("ByMesh", true);
    shared.Init(*bones->GetMapping(), false);
    byMesh.Init(*bones->GetMapping(), false);
    // Without the by-mesh flag both renderers share one copy, so a single tint reaches them both.
    // With it they keep separate materials, and the colour is not put on them.
    ASSERT_TRUE(shared.cMat);
    EXPECT_EQ(shared.smr[0]->sharedMaterial(), shared.smr[1]->sharedMaterial());
    EXPECT_NE(byMesh.smr[0]->sharedMaterial(), byMesh.smr[1]->sharedMaterial());
    shared.SetColor(Color::red);
    byMesh.SetColor(Color::red);
    EXPECT_EQ(shared.smr[1]->sharedMaterial()->color(), Color::red);
    EXPECT_NE(byMesh.smr[0]->sharedMaterial()->color(), Color::red);

    Ref<Material> copy = shared.cMat;
    Object::Destroy(&shared.gameObject());
    // The destruction is given a frame to take effect before the reference is tested.
    Frames(1);
    EXPECT_FALSE(copy) << "the follower owns its copy";
}

}  // namespace
