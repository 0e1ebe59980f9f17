/*
 * Runs masks against scripted faces and checks, frame by frame, where they go and what they show:
 * pose, mesh, blend shapes, anchor points and the mouth effect. Start must come first, because it
 * makes the tracker and the template that Spawn clones. Spawn then binds one clone to a face slot,
 * and Frames moves the engine on so that the scripted data reaches the mask. The checks read the
 * mask's own fields and scene objects.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "facetracking/effects/face_action_units_controller.h"
#include "facetracking/masks/face_mask_controller.h"
#include "facetracking/masks/mask_assets.h"
#include "platform/facetracker/face_model.h"
#include "support/tracker_fixture.h"

using namespace engine;
using FaceTracker::FaceMaskController;

namespace {
class FaceMaskTest : public testing_support::TrackerTest {
protected:
    FaceTracker::TrackerBasic* tracker = nullptr;
    GameObject* maskTemplate = nullptr;

    void Start(const std::string& faces) {
        WriteScriptedConfig("M1.cfg", faces);
        tracker = &MakeTracker();
        tracker->masksEnabled = true;
        tracker->ChangeCamera(true);
        maskTemplate = &FaceTracker::CreateFaceMaskTemplate("TestMask", FaceTracker::MaskLook::FacePaint);
    }
    FaceMaskController& Spawn(int slot) {
        // One slot at a time, as the tests need.
        GameObject& copy = GameObject::Instantiate(*maskTemplate);
        copy.SetActive(true);
        auto& mask = *copy.GetComponent<FaceMaskController>();
        const auto& assets = FaceTracker::MaskAssets::Get();
        mask.SetMeshesAndUVs(nullptr, nullptr, assets.uv, nullptr, nullptr, assets.uv, assets.blendShapeHolder.get());
        // Slot 0 is set up as the original, with the alpha mask passed in twice; a higher slot is
        // set up as a copy and is handed its own md.
        if (slot == 0)
            mask.InitAsOriginal({}, {}, assets.alphaMask.get(), assets.alphaMask.get(), nullptr, nullptr, true);
        else
            mask.InitCopy({}, {}, nullptr, mask.md);
        // The mask and its action units controller must be given the same slot, or the mask would
        // follow one face and read the mouth of another.
        mask.SetFaceMaskIndex(slot);
        copy.GetComponent<FaceTracker::FaceActionUnitsController>()->SetFaceIndex(slot);
        return mask;
    }
};
}  // namespace

TEST_F(FaceMaskTest, PoseIsConvertedAndApproachedByNineTenthsPerFrame) {
    Start(Face(0, 0.1f, 0.2f, 0.5f));
    auto& mask = Spawn(0);
    EXPECT_FLOAT_EQ(mask.transform().position().z, -10000) << "parked when set up";
    std::vector<float> z;
    for (int i = 0; i < 8; ++i) {
        Frames(1);
        z.push_back(mask.transform().position().z);
    }
    // The scripted x of 0.1 changes sign while y and z pass through, and a face with no rotation
    // scripted gives the mask a half turn about y.
    EXPECT_EQ(mask.Translation, (Vector3{-0.1f, 0.2f, 0.5f}));
    EXPECT_NEAR(mask.Rotation.y, -180, 1e-3);
    EXPECT_NEAR(mask.Rotation.x, 0, 1e-6);
    // The first frame opens the camera; the mask follows from the next one.
    auto first = std::find_if(z.begin(), z.end(), [](float v) { return v > -10000; });
    ASSERT_NE(first, z.end());
    // Each frame covers nine tenths of the gap to z = 0.5. From -10000 the gap is 10000.5, so the
    // first step ends at 0.5 - 1000.05 = -999.55 and the second at 0.5 - 100.005 = -99.505.
    EXPECT_NEAR(*first, -999.55f, 0.01f);
    EXPECT_NEAR(*(first + 1), -99.5f, 0.01f);
    // The sixth sample must exist before it is read: with eight samples the first move may come no
    // later than index 2. By then the gap has shrunk to about 0.01, well inside the tolerance of
    // 0.1.
    ASSERT_LT(first + 5, z.end());
    EXPECT_NEAR(*(first + 5), 0.5f, 0.1f);
}

TEST_F(FaceMaskTest, FourSlotsWithTwoFacesLeaveTheOthersParkedAndQuiet) {
    Start(Face(0, 0, 0, 0.5f) + "," + Face(2, 0.05f, 0, 0.6f));
    std::vector<FaceMaskController*> masks;
    std::vector<int> deactivations(4, 0), activations(4, 0);
    for (int slot = 0; slot < 4; ++slot) {
        masks.push_back(&Spawn(slot));
        // The slot is captured by value because the loop variable is gone when the event fires;
        // the counters are captured by reference and outlive the frames below.
        masks.back()->OnMaskDeactivated.Add([&, slot] { ++deactivations[static_cast<size_t>(slot)]; });
        masks.back()->OnMaskActivated.Add([&, slot] { ++activations[static_cast<size_t>(slot)]; });
    }
    Frames(10);
    EXPECT_GT(masks[0]->transform().position().z, 0.4f);
    EXPECT_GT(masks[2]->transform().position().z, 0.5f);
    EXPECT_FLOAT_EQ(masks[1]->transform().position().z, -10000);
    EXPECT_FLOAT_EQ(masks[3]->transform().position().z, -10000);
    // Ten frames with a face give one activation, so the event marks the change from hidden to
    // shown and is not raised per frame.
    EXPECT_EQ(activations, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(deactivations, (std::vector<int>{0, 0, 0, 0})) << "hidden at set-up before listening; nothing since";
}

TEST_F(FaceMaskTest, FaceMeshTexCoordsBlendShapesAndAnchors) {
    Start(Face(0, 0, 0, 0.5f));
    auto& mask = Spawn(0);
    Frames(4);
    auto* smr = mask.GetComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(smr && smr->sharedMesh);
    const auto& model = platform::facemodel::Model();
    EXPECT_EQ(smr->sharedMesh->vertexCount(), model.vertexCount());
    EXPECT_EQ(smr->sharedMesh->uv().size(), static_cast<size_t>(model.vertexCount()));
    EXPECT_TRUE(mask.BSInited);
    EXPECT_EQ(smr->sharedMesh->blendShapeCount(), 3);
    EXPECT_FLOAT_EQ(smr->GetBlendShapeWeight(0), 30) << "jaw closed: 30 + 20 x 0";
    EXPECT_EQ(mask.currMaskMode, 1);

    // The nose anchor sits on its vertex, in world space.
    auto* nose = mask.transform().Find("NoseAnchor");
    ASSERT_NE(nose, nullptr);
    Vector3 expected = mask.transform().TransformPoint(mask.Vertices[static_cast<size_t>(model.landmarks.noseTip)]);
    EXPECT_LT(Vector3::Distance(nose->position(), expected), 1e-4f);
    EXPECT_EQ(nose->localScale(), (Vector3{-1, 1, 1}));
}

TEST_F(FaceMaskTest, SpecialVerticesAndOutOfRangeExtraPoints) {
    Start(Face(0, 0, 0, 0.5f));
    auto& mask = Spawn(0);
    auto& special = GameObject::Create("Special", &mask.transform());
    auto& a92 = special.AddComponent<FaceTracker::FakeAnchorPoint>();
    a92.vertexN = 92;
    auto& extra = GameObject::Create("Extra", &mask.transform());
    auto& aExtra = extra.AddComponent<FaceTracker::FakeAnchorPoint>();
    // Numbers from ExtraPointBase upwards address extraAPoints, so this one means index 1, while
    // the list filled below has only index 0.
    aExtra.vertexN = FaceTracker::FakeAnchorPoint::ExtraPointBase + 1;
    auto& target = GameObject::Create("ExtraTarget");
    mask.extraAPoints.push_back({nullptr, &target, 0});
    mask.anchorPoints = {&a92, &aExtra};
    // A position far from the origin and from the face, so that a move by the anchor code would
    // show in the last check.
    extra.transform().SetLocalPosition({5, 5, 5});
    Frames(4);
    Vector3 vertex = mask.transform().TransformPoint(mask.Vertices[92]);
    // The distance is measured without regard to direction, so the check holds however the face is
    // turned.
    Vector3 offset = a92.transform().position() - vertex;
    EXPECT_NEAR(offset.magnitude(), 0.005f, 1e-4f) << "0.005 above the vertex in its own axes";
    EXPECT_EQ(extra.transform().localPosition(), (Vector3{5, 5, 5})) << "index 1 with one extra point: not moved";
}

TEST_F(FaceMaskTest, AMaskWithoutActionUnitHolderReadsJawAndLipsAsClosed) {
    Start(Face(0, 0, 0, 0.5f, 0.9f));
    auto& mask = Spawn(0);
    // Removed only after Spawn, which needs the component to set its face index. The scripted
    // mouth value of 0.9 would lead to 30 + 20 x 0.9 = 48, so a weight of 30 shows that it no
    // longer reaches the mask.
    Object::DestroyImmediate(mask.GetComponent<FaceTracker::FaceActionUnitsController>());
    Frames(4);
    auto* smr = mask.GetComponent<SkinnedMeshRenderer>();
    EXPECT_FLOAT_EQ(smr->GetBlendShapeWeight(0), 30);
}

TEST_F(FaceMaskTest, OpenMouthFiresTheTemplatesEffect) {
    Start(Face(0, 0, 0, 0.5f, 0.9f));
    auto& mask = Spawn(0);
    Frames(4);
    auto* burst = mask.transform().Find("ChinAnchor/MouthBurst");
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(burst->gameObject().activeSelf());
}
