// Recorded animations as clips: the body clip's root motion and hips positions, the filters, and
// the face clip on a mapped head.

#include <gtest/gtest.h>

#include <limits>

#include "avatars/animation/face_mapping.h"
#include "avatars/animation/filters.h"
#include "avatars/formats/animation_records.h"
#include "engine/anim/animation_clip.h"
#include "engine/core/game_object.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "support/engine_fixture.h"

namespace {

using namespace VLAnimations;
using namespace Velmorant::Avatars;

// Takes its setup from EngineTest and adds none; the subclass gives these tests their own suite
// name.
class RecordedClipsTest : public testing_support::EngineTest {};

// Returns NaN when the curve is missing or has too few keys. NaN equals nothing, so the caller's
// comparison fails with a message instead of the helper following a null pointer. The key must not
// be negative.
float KeyValue(const engine::AnimationClip& clip, const std::string& path, const std::string& property, int key = 0) {
    const engine::AnimationCurve* curve = clip.GetCurve(path, property);
    if (!curve || key >= curve->length()) return std::numeric_limits<float>::quiet_NaN();
    return curve->keys()[static_cast<size_t>(key)].value;
}

// Makes one hips sample per entry of zs, at times 0, 1, 2 and so on, with x, y and rotation
// constant. The root track has two samples whatever zs holds: x goes from 1 to 2 and z from 2 to 4
// between times 0 and 1.
VLAnimation HipsRecording(std::vector<float> zs) {
    VLAnimation body;
    VLAnimationBone hips{"body/Root/Hips", {}, {}, {}};
    for (size_t i = 0; i < zs.size(); ++i) {
        hips.tranlations.emplace_back(0.01f, 0.9f, zs[i], true, static_cast<float>(i));
        hips.rotations.emplace_back(0, 0, 0, 1, true, static_cast<float>(i));
    }
    body.bones->push_back(hips);
    body.root = VLAnimationBone{"", {VLAnimationVector3(1, 0, 2, true, 0), VLAnimationVector3(2, 0, 4, true, 1)}, {}, {}};
    return body;
}

TEST_F(RecordedClipsTest, BodyClipPositionsRootMotionAndRawClamp) {
    VLAnimation body = HipsRecording({0.02f});
    auto clip = body.GetClip(nullptr, false, false, 0.9f);
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->legacy);
    EXPECT_EQ(clip->wrapMode, engine::WrapMode::Loop);
    EXPECT_EQ(clip->frameRate, 30);
    // In this mode the root's offset comes out ten times the recorded one: x 1 gives 10 and z 2
    // gives 20.
    EXPECT_FLOAT_EQ(KeyValue(*clip, "", "localPosition.x"), 10);
    EXPECT_FLOAT_EQ(KeyValue(*clip, "", "localPosition.z"), 20);
    // Height gets no root curve at all, so a null pointer is expected rather than a key of 0.
    EXPECT_EQ(clip->GetCurve("", "localPosition.y"), nullptr);
    // The hips are scaled by 100, unlike the root: 0.01, 0.9 and 0.02 become 1, 90 and 2.
    EXPECT_FLOAT_EQ(KeyValue(*clip, "body/Root/Hips", "localPosition.x"), 1);
    EXPECT_FLOAT_EQ(KeyValue(*clip, "body/Root/Hips", "localPosition.y"), 90);
    EXPECT_FLOAT_EQ(KeyValue(*clip, "body/Root/Hips", "localPosition.z"), 2);
    EXPECT_FLOAT_EQ(KeyValue(*clip, "body/Root/Hips", "localRotation.w"), 1);
    // Root motion keys are smoothed: the slope between the two samples.
    EXPECT_FLOAT_EQ(clip->GetCurve("", "localPosition.x")->keys()[0].outTangent, 10);

    // The three depths probe the range in raw mode, with 1.8 passed as the height: 0.02 lands
    // inside it at 1.0, 0.1 comes out at 1.8 and -0.3 at 0.
    VLAnimation raw = HipsRecording({0.02f, 0.1f, -0.3f});
    auto rawClip = raw.GetClip(nullptr, true, false, 1.8f);
    EXPECT_FLOAT_EQ(KeyValue(*rawClip, "body/Root/Hips", "localPosition.z", 0), 1.0f);
    EXPECT_FLOAT_EQ(KeyValue(*rawClip, "body/Root/Hips", "localPosition.z", 1), 1.8f);
    EXPECT_FLOAT_EQ(KeyValue(*rawClip, "body/Root/Hips", "localPosition.z", 2), 0);
    // After GetClip the recording holds the y of its own hips samples, not the 1.8 passed in.
    EXPECT_FLOAT_EQ(raw.recordedHipsHeight, 0.9f);
    // Raw root offset as recorded: (x - x_first / 5) / 5.
    EXPECT_FLOAT_EQ(KeyValue(*rawClip, "", "localPosition.x", 0), (1 - 0.2f) / 5);
}

TEST_F(RecordedClipsTest, SamplesAtAKeyedTimeOrNotFiniteAreDropped) {
    VLAnimation body = HipsRecording({0.02f, 0.03f});
    auto& hips = body.bones->front();
    // The recording already has samples at times 0 and 1, and the earlier one wins: key 1 stays at
    // 0.01 * 100 = 1 where this sample would have given 500.
    hips.tranlations.emplace_back(5, 5, 5, true, 1.0f);  // time already keyed
    // Time 2 is still free, so the infinite x is the sole reason to drop this sample. The rotation
    // curve must stay at two keys.
    hips.rotations.emplace_back(std::numeric_limits<float>::infinity(), 0, 0, 1, true, 2.0f);
    auto clip = body.GetClip(nullptr, false, false, 0.9f);
    EXPECT_EQ(clip->GetCurve("body/Root/Hips", "localPosition.x")->length(), 2);
    EXPECT_FLOAT_EQ(KeyValue(*clip, "body/Root/Hips", "localPosition.x", 1), 1);
    EXPECT_EQ(clip->GetCurve("body/Root/Hips", "localRotation.x")->length(), 2);
}

TEST_F(RecordedClipsTest, Filters) {
    const std::vector<float> average = Filters::MovingAverage(5, {1, 2, 3, 4, 5, 6});
    // The window trails and starts once five values are there, so the first four pass through.
    // Index 4 is (1+2+3+4+5)/5 = 3 and index 5 is (2+3+4+5+6)/5 = 4.
    const std::vector<float> expected{1, 2, 3, 4, 3, 4};
    ASSERT_EQ(average.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(average[i], expected[i], 1e-5f) << i;
    // Short input and a period below 1: an unchanged copy.
    EXPECT_EQ(Filters::MovingAverage(5, {1, 2, 3}), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(Filters::MovingAverage(0, {1, 2, 3}), (std::vector<float>{1, 2, 3}));

    std::vector<float> one{7};
    // A single value has no neighbours to be filtered with and comes back as it was.
    EXPECT_EQ(Filters::Butterworth(one, 1.0f / 30, 2), std::vector<float>{7});
    std::vector<float> steps{0, 0, 10, 10, 0, 0, 10, 3};
    // The result is ignored because the vector is filtered in place. The checks below read steps
    // itself: the last value is kept and the jump to 10 is altered.
    Filters::Butterworth(steps, 1.0f / 30, 2);
    EXPECT_FLOAT_EQ(steps.back(), 3);
    EXPECT_NE(steps[2], 10);
    std::vector<float> series{1, 5, 2};
    // A third argument of zero or below turns the filter off, so the series comes back unchanged.
    for (float fc : {0.0f, -1.0f}) EXPECT_EQ(Filters::Butterworth(series, 1.0f / 30, fc), (std::vector<float>{1, 5, 2}));
}

// A head: "face" (meshes "HeadMesh" and "Lashes") with "Head/LeftEye" and "Head/RightEye" below it.
struct HeadRig {
    // Must stay the first member: the initializers of head and lashes call Mesh, which parents its
    // objects to face, and members are initialized in declaration order.
    engine::GameObject& face = engine::GameObject::Create("face");
    // The names set traps for the matching: "jawopen_partial" begins like "jawOpen" but must not
    // be driven by it, and the "morph_alien_" shape belongs to the corrective morphs.
    engine::SkinnedMeshRenderer* head = Mesh("HeadMesh", {"jawOpen", "jawopen_partial", "eyeBlinkLeft",
                                                          "mouthSmileLeft", "mouthLowerDownLeft", "mouthUpperUpLeft",
                                                          "morph_alien_mouthSmileLeft"});
    engine::SkinnedMeshRenderer* lashes = Mesh("Lashes", {"lashes_eyeBlinkLeft"});

    // One vertex is enough, since the tests look at curves and not at deformed geometry. Each
    // shape gets a single frame at weight 100, the top of the range the recordings use.
    engine::SkinnedMeshRenderer* Mesh(const char* name, std::vector<std::string> shapes) {
        auto& object = engine::GameObject::Create(name, &face.transform());
        auto& mesh = engine::AssetStore::Create<engine::Mesh>(name);
        mesh.SetVertices({{0, 0, 0}});
        for (const auto& shape : shapes) mesh.AddBlendShapeFrame(shape, 100, {{0, 1, 0}});
        auto& renderer = object.AddComponent<engine::SkinnedMeshRenderer>();
        renderer.sharedMesh = &mesh;
        return &renderer;
    }
    // Kept apart from construction so that a rig can also lack eyes. Call it before building a
    // FaceMapping, which already holds the eye paths once constructed. The left eye starts turned
    // by 90 degrees, so an ignored initial rotation would show.
    void AddEyes() {
        auto& headBone = engine::GameObject::Create("Head", &face.transform());
        engine::GameObject::Create("LeftEye", &headBone.transform())
            .transform()
            .SetLocalRotation(engine::Quaternion::Euler(0, 90, 0));
        engine::GameObject::Create("RightEye", &headBone.transform());
    }
};

// Blendshape samples are written value first, then time: {100, 1} is 100 at time 1. The type names
// are in lower case while the meshes use mixed case, so mapping has to ignore case.
VLFaceAnimation Recording() {
    VLFaceAnimation face;
    face.mBlendshapes.push_back({"jawopen", {{0, 0}, {100, 1}}});
    face.mBlendshapes.push_back({"mouthsmileleft", {{90, 0}}});
    face.eBlendshapes.push_back({"eyeblinkleft", {{40, 0}, {std::numeric_limits<float>::quiet_NaN(), 1}}});
    // The recorded turn is the identity and the path is empty. The clip must take the path from
    // the mapping, and the key it writes is then just the eye's initial rotation.
    face.eyeBones.push_back({"", {}, {VLAnimationVector4(0, 0, 0, 1, true, 0)}, {}});
    return face;
}

TEST_F(RecordedClipsTest, FaceClipOnAMappedHead) {
    HeadRig rig;
    rig.AddEyes();
    const FaceMapping map(rig.face);
    ASSERT_TRUE(map.eyePathes[0]);
    EXPECT_EQ(*map.eyePathes[0], "Head/LeftEye");

    VLFaceAnimation face = Recording();
    // The last argument scales the weights. With 1 they stay as recorded; the clip built further
    // down passes 0.01, which turns 40 into 0.4.
    auto clip = face.GetClip(map, nullptr, nullptr, nullptr, 1);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frameRate, 60);
    EXPECT_FLOAT_EQ(KeyValue(*clip, "HeadMesh", "blendShape.jawOpen", 1), 100);
    EXPECT_EQ(clip->GetCurve("HeadMesh", "blendShape.jawopen_partial"), nullptr);
    // The blink drives both meshes; a value that is not finite reads as 0.
    EXPECT_NE(clip->GetCurve("Lashes", "blendShape.lashes_eyeBlinkLeft"), nullptr);
    EXPECT_FLOAT_EQ(KeyValue(*clip, "HeadMesh", "blendShape.eyeBlinkLeft", 1), 0);
    // Smile 90 derives lower 40 and upper 10.
    EXPECT_FLOAT_EQ(KeyValue(*clip, "HeadMesh", "blendShape.mouthLowerDownLeft"), 40);
    EXPECT_FLOAT_EQ(KeyValue(*clip, "HeadMesh", "blendShape.mouthUpperUpLeft"), 10);
    // Eyes start from their initial rotation.
    EXPECT_NEAR(KeyValue(*clip, "Head/LeftEye", "localRotation.y"), engine::Quaternion::Euler(0, 90, 0).y, 1e-5f);

    VLFaceAnimation low;
    // A smile of 40 is too weak to derive the other two shapes, which stay at 0, whereas 90 gave
    // 40 and 10.
    low.mBlendshapes.push_back({"mouthsmileleft", {{40, 0}}});
    auto lowClip = low.GetClip(map, nullptr, nullptr, nullptr, 0.01f);
    EXPECT_FLOAT_EQ(KeyValue(*lowClip, "HeadMesh", "blendShape.mouthLowerDownLeft"), 0);
    EXPECT_FLOAT_EQ(KeyValue(*lowClip, "HeadMesh", "blendShape.mouthUpperUpLeft"), 0);
    EXPECT_FLOAT_EQ(KeyValue(*lowClip, "HeadMesh", "blendShape.mouthSmileLeft"), 0.4f);
}

TEST_F(RecordedClipsTest, CorrectiveMorphsAndHeadsWithoutEyes) {
    HeadRig rig;  // no "Head"
    const FaceMapping map(rig.face);
    // A head without eyes is still mapped; the eye path is just left empty.
    EXPECT_FALSE(map.eyePathes[0]);
    const std::vector<std::string> bases{"morph_alien"};
    for (float weight : {0.5f, 1.0f}) {
        // Recorded anew for each weight, so nothing an earlier GetClip leaves in the record can
        // affect the next clip.
        VLFaceAnimation face = Recording();
        const std::vector<float> weights{weight};
        // Bases and weights are passed as two lists matched by index, here one entry each.
        auto clip = face.GetClip(map, nullptr, &bases, &weights, 1);
        // The shape is found as the base name, an underscore and the plain shape name. A smile of
        // 90 gives 45 at weight 0.5 and 90 at weight 1.
        EXPECT_FLOAT_EQ(KeyValue(*clip, "HeadMesh", "blendShape.morph_alien_mouthSmileLeft"), 90 * weight) << weight;
        // The corrective shape comes on top of the plain one, which keeps its full 90 at either
        // weight.
        EXPECT_FLOAT_EQ(KeyValue(*clip, "HeadMesh", "blendShape.mouthSmileLeft"), 90) << weight;
        // The recording does hold an eye rotation, but without an eye path it produces no curve.
        EXPECT_EQ(clip->GetCurve("Head/LeftEye", "localRotation.x"), nullptr);
    }
}

}  // namespace
