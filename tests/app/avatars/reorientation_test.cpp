// Straightening a body's skeleton by the orientation table: joints end at the table's world
// rotation in place, the skin does not move, degenerate entries and non-joints are left alone.

#include <gtest/gtest.h>

#include <cmath>

#include "avatars/body/avatar_body.h"
#include "avatars/body/bone_tools.h"
#include "avatars/body/orientation_map_generator.h"
#include "engine/core/game_object.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "support/engine_fixture.h"

namespace {

using namespace Velmorant::Avatars;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

class ReorientationTest : public testing_support::EngineTest {};

// "body" > Root > Hips > Spine3 > LeftArm > LeftArm_end, and a mesh "Body" skinned to Hips,
// Spine3 and LeftArm in the current pose.
struct Body {
    // Parents are declared before their children because each initializer uses the transform of
    // the member above it in the hierarchy.
    GameObject& model = GameObject::Create("body");
    GameObject& root = GameObject::Create("Root", &model.transform());
    GameObject& hips = GameObject::Create("Hips", &root.transform());
    GameObject& spine = GameObject::Create("Spine3", &hips.transform());
    GameObject& arm = GameObject::Create("LeftArm", &spine.transform());
    GameObject& armEnd = GameObject::Create("LeftArm_end", &arm.transform());
    GameObject& meshObject = GameObject::Create("Body", &model.transform());
    engine::SkinnedMeshRenderer* skin = nullptr;

    Body() {
        hips.transform().SetLocalPosition({0, 1, 0});
        spine.transform().SetLocalPosition({0, 0.5f, 0});
        // Turns the local x axis upwards, so the offsets below add height: LeftArm stands at world
        // y 1 + 0.5 + 0.3 = 1.8 and LeftArm_end at 2.0.
        spine.transform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
        arm.transform().SetLocalPosition({0.3f, 0, 0});
        armEnd.transform().SetLocalPosition({0.2f, 0, 0});
        auto& mesh = engine::AssetStore::Create<engine::Mesh>("Body");
        // One vertex at or next to each skinned joint in world space. Two of them are 0.1 off
        // their joint, so a turn that the bind poses fail to cancel would move them.
        mesh.SetVertices({{0, 1, 0}, {0, 1.5f, 0.1f}, {-0.1f, 1.8f, 0}});
        // Four weights, then four bone indices. Each vertex hangs fully on one bone: 0, 1 and 2
        // are the places of Hips, Spine3 and LeftArm in skin->bones.
        mesh.SetBoneWeights({{1, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 2, 0, 0, 0}});
        skin = &meshObject.AddComponent<engine::SkinnedMeshRenderer>();
        skin->sharedMesh = &mesh;
        skin->bones = {&hips.transform(), &spine.transform(), &arm.transform()};
        skin->rootBone = &hips.transform();
        std::vector<engine::Matrix4x4> bindposes;
        // Has to follow the posing above: a bind pose taken from the current transforms makes the
        // mesh rest undeformed in exactly this pose. The order must match skin->bones.
        for (const auto& bone : skin->bones)
            bindposes.push_back(bone->worldToLocalMatrix() * meshObject.transform().localToWorldMatrix());
        mesh.SetBindposes(std::move(bindposes));
    }

    // Deform fills both lists; the normals are dropped because the tests compare positions.
    std::vector<Vector3> Skinned() const {
        std::vector<Vector3> positions, normals;
        skin->Deform(positions, normals);
        return positions;
    }
};

// Fills four slots: 14, which belongs to Spine3, takes the given rotation, and 0, 1 and 20 take
// the identity. Slot 20 is LeftArm. LeftArm_end gets no entry.
BonesOrientation Table(const Quaternion& spine) {
    BonesOrientation table;
    for (int joint : {0, 1, 20}) table.bones[static_cast<size_t>(joint)] = BoneTransformData{{}, {0, 0, 0, 1}, {}, {}};
    table.bones[14] = BoneTransformData{{}, Backend::Object3d::SerializedVector4(spine), {}, {}};
    return table;
}

void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(ReorientationTest, JointsTakeTheTablesRotationInPlaceAndTheSkinStays) {
    Body body;
    // Taken before the skeleton changes, as are the two positions below, because the call works on
    // the body in place.
    const std::vector<Vector3> before = body.Skinned();
    const Vector3 spineAt = body.spine.transform().position();
    const Vector3 endAt = body.armEnd.transform().position();
    const Quaternion target = Quaternion::Euler(0, 30, 0);

    ASSERT_TRUE(TOOL_GLTFOrientationMapGenerator::ApplyOrientationDataAndReskin(&body.root.transform(), Table(target),
                                                                                 body.model, false));
    const Quaternion now = body.spine.transform().rotation();
    // q and -q are the same rotation, so the components cannot be compared directly. The absolute
    // dot product of two unit quaternions is 1 exactly when they turn alike.
    EXPECT_NEAR(std::abs(now.x * target.x + now.y * target.y + now.z * target.z + now.w * target.w), 1, 1e-5f);
    ExpectNear(body.spine.transform().position(), spineAt);
    ExpectNear(body.armEnd.transform().position(), endAt);  // not a joint: placed as it was
    // Parents and root bone must be what they were before the call, since animation paths and
    // skinning depend on them.
    EXPECT_EQ(body.spine.transform().parent(), &body.hips.transform());
    EXPECT_EQ(body.meshObject.transform().parent(), &body.model.transform());
    EXPECT_EQ(body.skin->rootBone.get(), &body.hips.transform());
    // Spine3 now has a different rotation, so its vertex stays put only if the bind poses were
    // changed to match.
    const std::vector<Vector3> after = body.Skinned();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) ExpectNear(after[i], before[i]);
}

TEST_F(ReorientationTest, DegenerateEntriesLeaveTheirJointAndNoRootChangesNothing) {
    Body body;
    const Quaternion spineBefore = body.spine.transform().rotation();
    // A quaternion of zeros has no rotation to normalize to, and the NaN put into slot 20 below
    // would spread through any product. Both joints must keep their old rotation while the call
    // still succeeds.
    BonesOrientation table = Table(Quaternion{0, 0, 0, 0});
    table.bones[20]->orientation = {std::nanf(""), 0, 0, 1};
    const Quaternion armBefore = body.arm.transform().rotation();
    ASSERT_TRUE(TOOL_GLTFOrientationMapGenerator::ApplyOrientationDataAndReskin(&body.root.transform(), table, body.model, false));
    const Quaternion spineAfter = body.spine.transform().rotation();
    EXPECT_NEAR(spineAfter.z, spineBefore.z, 1e-5f);
    // Also catches a NaN, which fails any nearness check.
    EXPECT_NEAR(body.arm.transform().rotation().w, armBefore.w, 1e-5f);
    for (float v : {spineAfter.x, spineAfter.y, spineAfter.z, spineAfter.w}) EXPECT_TRUE(std::isfinite(v));

    // Without a root the call reports false instead of following the null pointer.
    EXPECT_FALSE(TOOL_GLTFOrientationMapGenerator::ApplyOrientationDataAndReskin(nullptr, table, body.model, false));
}

TEST_F(ReorientationTest, WalkLinksJointsBreadthFirstAndGeneratesATable) {
    Body body;
    body.arm.SetActive(false);  // inactive joints are walked too
    // No table is passed in, so what the slots hold afterwards comes from the walk itself.
    const BonesOrientation walked = TOOL_GLTFOrientationMapGenerator::InitializeSkeletonJoints(body.root.transform(), std::nullopt);
    ASSERT_TRUE(walked.bones[20]);
    EXPECT_EQ(walked.bones[20]->transform.get(), &body.arm.transform());
    EXPECT_EQ(walked.bones[20]->parent.get(), &body.spine.transform());
    // LeftArm_end hangs below the arm but must not land in this slot.
    EXPECT_FALSE(walked.bones[21]);

    // A second skeleton that differs from the first in Spine3's rotation: 0 degrees about z here,
    // 90 there.
    Body reference;
    reference.spine.transform().SetLocalRotation(Quaternion::Euler(0, 0, 0));
    auto& tool = GameObject::Create("tool").AddComponent<TOOL_GLTFOrientationMapGenerator>();
    // Must be set before GenerateOrientationData, which compares the given skeleton with this one.
    tool.originalRoot = &reference.root.transform();
    const BonesOrientation table = tool.GenerateOrientationData(body.root.transform());
    ASSERT_TRUE(table.bones[14]);
    // The difference is the given body's angle less the reference's, 90 - 0 = 90, so swapping the
    // two skeletons would flip the sign.
    EXPECT_NEAR(table.bones[14]->difference.z, 90, 1e-3f);
    // The stored orientation is the reference's: its Spine3 is unturned and has w 1, while the
    // body's turn by 90 degrees would give about 0.707.
    EXPECT_NEAR(table.bones[14]->orientation.w, 1, 1e-5f);
}

TEST_F(ReorientationTest, BodyBonesAndNeckPlug) {
    GameObject& holder = GameObject::Create("holder");
    Body body;
    body.model.transform().SetParent(&holder.transform());
    GameObject::Create("rerudo_spine_3", &body.spine.transform());
    GameObject& plug = GameObject::Create("neck_plug", &body.spine.transform());
    // A turn other than zero, so that the check below can show it was reset.
    plug.transform().SetLocalEulerAngles({10, 20, 30});
    // Added last, when the bones and the plug already stand below the holder, so the lookups have
    // them to find.
    auto& avatar = holder.AddComponent<AvatarBody>();
    EXPECT_EQ(avatar.GetRoot(), &body.root.transform());
    EXPECT_EQ(avatar.GetHips(), &body.hips.transform());
    EXPECT_EQ(avatar.GetNeckPlug(), &plug.transform());
    EXPECT_NEAR(plug.transform().localEulerAngles().magnitude(), 0, 1e-4f);
    // The search ignores case and goes down several levels from the holder.
    EXPECT_EQ(BoneTools::FindBoneInChildren(holder.transform(), "leftarm"), &body.arm.transform());
}

}  // namespace
