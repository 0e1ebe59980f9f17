/*
 * Builds a small head out of triangle meshes, lets the face deformation controller start on it and
 * checks the meshes, materials and transforms it leaves behind. MakeHead creates the objects and
 * keeps the controller and materials in the fixture, and WriteSet puts blend shape sets in the
 * folder the controller loads from. Tests change the head only after MakeHead, because the start
 * replaces plain renderers with skinned ones. For the general deformer the order is fixed: add the
 * shapes, call InitGeneralDeformer, then InitOverridedBS, and only then set values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/data/json_math.h"
#include "engine/data/paths.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/renderer.h"
#include "facetracking/deformation/ar_face_deformation_controller.h"
#include "facetracking/deformation/mesh_variant_name.h"
#include "support/head_model.h"

using namespace engine;
using namespace FaceTracker;

namespace {

constexpr const char* kFace = "mesh_m_high_baseFace_001";
constexpr const char* kLeftEye = "mesh_l_high_cornea_001";
constexpr const char* kRightEye = "mesh_r_high_cornea_001";

// The three lists get independent lengths so that a test can make any of them too short or too
// long. Entry i holds i + 1, on x for offsets, y for normals and z for tangents, so no stored
// entry is zero and a zero read back means the entry was missing.
VelmorantBledshape Record(std::string name, size_t offsets, size_t normals, size_t tangents) {
    VelmorantBledshape r;
    r.name = std::move(name);
    for (size_t i = 0; i < offsets; ++i) r.vOffsets.push_back({float(i + 1), 0, 0});
    for (size_t i = 0; i < normals; ++i) r.normals.push_back({0, float(i + 1), 0});
    for (size_t i = 0; i < tangents; ++i) r.tangents.push_back({0, 0, float(i + 1)});
    return r;
}

// The pointers below are null until MakeHead has run, and the tests use them without checking, so
// it has to be the first call in each test.
class HeadDeformationTest : public testing_support::HeadModelTest {
protected:
    // A head with a plain-mesh face, skinned eyes and two face variants.
    GameObject& MakeHead() {
        auto& head = GameObject::Create("head");
        auto& face = GameObject::Create(kFace, &head.transform());
        // A plain mesh filter and renderer, so that the start has something to turn into a skinned
        // renderer; the eyes below are skinned from the outset.
        face.AddComponent<MeshFilter>().sharedMesh = &testing_support::TriangleMesh("face");
        faceMaterial = &AssetStore::Create<Material>("Standard");
        face.AddComponent<MeshRenderer>().SetSharedMaterial(faceMaterial);
        for (auto [name, material] : {std::pair{kLeftEye, &leftMaterial}, std::pair{kRightEye, &rightMaterial}}) {
            auto& eye = GameObject::Create(name, &head.transform());
            auto& smr = eye.AddComponent<SkinnedMeshRenderer>();
            smr.sharedMesh = &testing_support::TriangleMesh(name);
            *material = &AssetStore::Create<Material>("Standard");
            smr.SetSharedMaterial(*material);
        }
        // Only the first name carries a weight, so only that one should be listed; the second
        // shows that conversion does not depend on being listed.
        for (const char* variant : {"___override_Smile___bsweight_40", "___plain"}) {
            auto& go = GameObject::Create(std::string(kFace) + variant, &head.transform());
            go.AddComponent<MeshFilter>().sharedMesh = &testing_support::TriangleMesh(variant);
            go.AddComponent<MeshRenderer>();
        }
        // The controller is added after all the children, and the frame lets it start, so the
        // parts exist by the time it looks for them.
        controller = &head.AddComponent<ARFaceDeformationController>();
        Frames(1);
        return head;
    }

    // A failed ASSERT returns from this helper only: the test is marked as failed, but its body
    // carries on after the call.
    void WriteSet(const std::string& name, const FaceBlendshapes& set) {
        ASSERT_TRUE(files::WriteFileAtomic(offsetsFolder() / (name + ".hmdiff"), json::ToJson(set)));
    }

    ARFaceDeformationController* controller = nullptr;
    Material* faceMaterial = nullptr;
    Material* leftMaterial = nullptr;
    Material* rightMaterial = nullptr;
};

}  // namespace

// A name is listed only if it has a weight part. A weight that is not a whole number, such as "x"
// or "2.5", falls back to 100 and does not reject the name.
TEST(HeadVariantNames, PiecesOfTheObjectName) {
    struct Case {
        const char* name;
        bool listed;
        bool overrider;
        const char* bsName;
        int weight;
    } cases[] = {
        {"mesh_m_high_baseFace_001___override_Smile___bsweight_40", true, true, "Smile", 40},
        {"mesh_m_high_baseFace_001___bsweight_7", true, false, "", 7},
        {"mesh_m_high_baseFace_001___bsweight_x", true, false, "", 100},
        {"mesh_m_high_baseFace_001___bsweight_2.5", true, false, "", 100},
        {"mesh_m_high_baseFace_001___override_Smile", false, true, "Smile", 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto v = ParseVariantName(c.name);
        ASSERT_EQ(v.has_value(), c.listed);
        // A name that is not listed has nothing further to compare, so the shape and weight given
        // in the last row are not read.
        if (!v) continue;
        EXPECT_EQ(v->isOverider, c.overrider);
        EXPECT_EQ(v->BSname, c.bsName);
        EXPECT_EQ(v->weight, c.weight);
    }
    // EyeSquint_L is reported as EyeBlink, while other names pass through as they are. The general
    // deformer test relies on this when two shapes fold into one override.
    EXPECT_EQ(OverriddenShapeName("alien_override_EyeSquint_L"), "EyeBlink");
    EXPECT_EQ(OverriddenShapeName("x_override_Smile"), "Smile");
    EXPECT_FALSE(OverriddenShapeName("overrideSmile").has_value());
}

TEST_F(HeadDeformationTest, StartMakesSkinnedPartsAndListsWeightedVariants) {
    auto& head = MakeHead();
    ASSERT_TRUE(controller->face);
    EXPECT_EQ(controller->face->gameObject().name(), kFace);
    EXPECT_EQ(controller->face->sharedMaterial(), faceMaterial);
    // The filter has to be gone as well: the mesh now belongs to the skinned renderer, which also
    // took over the material.
    EXPECT_EQ(controller->face->gameObject().GetComponent<MeshFilter>(), nullptr);
    EXPECT_EQ(controller->face->sharedMesh->normals().size(), 3u);
    ASSERT_TRUE(controller->leftEye);
    EXPECT_EQ(controller->leftEye->sharedMesh->tangents().size(), 3u);
    ASSERT_EQ(controller->faceVariants.size(), 1u);
    EXPECT_TRUE(controller->faceVariants[0].isOverider);
    EXPECT_EQ(controller->faceVariants[0].BSname, "Smile");
    EXPECT_EQ(controller->faceVariants[0].weight, 40);
    // The unlisted variant is still converted.
    auto* plain = GameObject::Find(std::string(kFace) + "___plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain->GetComponent<SkinnedMeshRenderer>(), nullptr);
    // MakeHead creates no teeth, and a part that is not found stays empty without stopping the
    // start.
    EXPECT_FALSE(controller->teethTop);
    (void)head;
}

TEST_F(HeadDeformationTest, AppliesSetsReadingMissingEntriesAsZero) {
    MakeHead();
    // Taken after the start, since the sets are applied to the mesh of the skinned renderer made
    // there.
    Mesh& faceMesh = *controller->face->sharedMesh;
    // Occupies a name that the set uses too. The mesh has three vertices, hence three zero deltas.
    faceMesh.AddBlendShapeFrame("existing", 100, std::vector<Vector3>(3));

    FaceBlendshapes set;
    // Each record departs from a plain three-entry shape in one way: too many entries, too few in
    // one or all lists, a name already taken, or a weight that is not positive.
    set.faceBlendshapes = {Record("long", 5, 5, 5), Record("short", 2, 2, 2), Record("fewNormals", 3, 2, 3),
                           Record("fewTangents", 3, 3, 1), Record("existing", 3, 3, 3), Record("zeroWeight", 3, 3, 3),
                           Record("negativeWeight", 3, 3, 3)};
    set.faceBlendshapes[0].weight = 50;
    set.faceBlendshapes[5].weight = 0;
    set.faceBlendshapes[6].weight = -5;
    set.lEyeBlendsapes = {Record("eyeShape", 3, 3, 3)};
    WriteSet("alien", set);

    LogCapture log;
    controller->ApplyDeformationData("alien", false);
    EXPECT_TRUE(log.Contains("already has blend shape 'existing'"));
    EXPECT_TRUE(log.Contains("'zeroWeight' has weight"));
    // Of the seven records the duplicate and the two with weights 0 and -5 are refused, so four
    // join the existing shape.
    ASSERT_EQ(faceMesh.blendShapeCount(), 5);  // existing, long, short, fewNormals, fewTangents
    std::vector<Vector3> dv, dn;
    std::vector<Vector4> dt;
    const int longShape = faceMesh.GetBlendShapeIndex("long");
    EXPECT_EQ(faceMesh.GetBlendShapeFrameWeight(longShape, 0), 50);
    faceMesh.GetBlendShapeFrameVertices(longShape, 0, dv, dn, dt);
    // Vertex 2 reads the third entry, which holds 3. The fourth and fifth entries have no vertex
    // and are dropped without rejecting the shape.
    EXPECT_EQ(dv[2], Vector3(3, 0, 0));
    EXPECT_EQ(dn[2], Vector3(0, 3, 0));
    EXPECT_EQ(dt[2], Vector4(0, 0, 3, 0));
    // Two entries for three vertices: vertex 1 gets its 2, vertex 2 gets zero.
    faceMesh.GetBlendShapeFrameVertices(faceMesh.GetBlendShapeIndex("short"), 0, dv, dn, dt);
    EXPECT_EQ(dv[1], Vector3(2, 0, 0));
    EXPECT_EQ(dv[2], Vector3(0, 0, 0));
    faceMesh.GetBlendShapeFrameVertices(faceMesh.GetBlendShapeIndex("fewNormals"), 0, dv, dn, dt);
    EXPECT_EQ(dn[1], Vector3(0, 2, 0));
    EXPECT_EQ(dn[2], Vector3(0, 0, 0));
    faceMesh.GetBlendShapeFrameVertices(faceMesh.GetBlendShapeIndex("fewTangents"), 0, dv, dn, dt);
    EXPECT_EQ(dt[0], Vector4(0, 0, 1, 0));
    EXPECT_EQ(dt[1], Vector4(0, 0, 0, 0));
    EXPECT_EQ(controller->leftEye->sharedMesh->GetBlendShapeIndex("eyeShape"), 0);

    // With clear, the previous shapes go first.
    FaceBlendshapes next;
    next.faceBlendshapes = {Record("newAlien2_main", 3, 3, 3)};
    WriteSet("next", next);
    // Clearing also removes "existing", which came from no set, so the count drops from five to
    // one.
    controller->ApplyDeformationData("next", true);
    ASSERT_EQ(faceMesh.blendShapeCount(), 1);
    EXPECT_EQ(faceMesh.GetBlendShapeName(0), "newAlien2_main");
    EXPECT_EQ(controller->leftEye->sharedMesh->blendShapeCount(), 1);  // no eye list: untouched
}

TEST_F(HeadDeformationTest, MissingOrUnsafeNamesKeepThePreviousSet) {
    MakeHead();
    FaceBlendshapes set;
    set.presetName = "first";
    WriteSet("first", set);
    // This file does exist, so "../escape" can only be refused because of its name and not because
    // nothing was found.
    ASSERT_TRUE(files::WriteFileAtomic(offsetsFolder().parent_path() / "escape.hmdiff", json::ToJson(FaceBlendshapes{})));
    ASSERT_TRUE(files::WriteFileAtomic(offsetsFolder() / "broken.hmdiff", "{not json"));
    // Loads a good set first, so that each failing call below has something to keep.
    controller->GetDeormationData("first");
    for (const char* name : {"absent", "../escape", "/abs/first", "broken", ""}) {
        SCOPED_TRACE(name);
        controller->GetDeormationData(name);
        ASSERT_TRUE(controller->loadedSet());
        EXPECT_EQ(controller->loadedSet()->presetName, "first");
    }
}

TEST_F(HeadDeformationTest, GeneralDeformerOverridesAndMaterials) {
    MakeHead();
    // No mesh has a shape yet, so there is nothing for the deformer to drive.
    EXPECT_FALSE(controller->InitGeneralDeformer("newAlien2"));
    controller->TrySetGeneraldeformerValue(50);  // no deformer: nothing
    EXPECT_EQ(controller->gDeformerVal(), 0);

    Mesh& faceMesh = *controller->face->sharedMesh;
    // The order fixes the indexes used below: 0 is the general shape, 1 and 2 the overrides, 3 the
    // neck shape.
    for (const char* shape : {"newAlien2_base", "x_override_EyeSquint_L", "y_override_EyeBlink", "neck_bend_back"})
        faceMesh.AddBlendShapeFrame(shape, 100, std::vector<Vector3>(3));
    controller->leftEye->sharedMesh->AddBlendShapeFrame("newAlien2_eye", 100, std::vector<Vector3>(3));
    // The result is a factor for the caller's own value, so 1 means no change.
    EXPECT_EQ(controller->TrySetOverridedBS("EyeBlink", 1), 1);  // not collected yet

    ASSERT_TRUE(controller->InitGeneralDeformer("newAlien2"));
    // The face and the left eye each have a shape with this name in it; the right eye has none and
    // is left out.
    EXPECT_EQ(controller->generalDeformer()->smrWithGeneralDeformer.size(), 2u);
    controller->InitOverridedBS();
    // EyeSquint_L counts as EyeBlink, so two shapes end up as two entries of one override.
    ASSERT_EQ(controller->overrides().size(), 1u);
    EXPECT_EQ(controller->overrides()[0].overridedBS, "EyeBlink");
    EXPECT_EQ(controller->overrides()[0].smrWithOverride.size(), 2u);
    // A neck shape the face lacks keeps -1 in its slot.
    EXPECT_EQ(controller->neckIndexes(), (std::array<int, 4>{-1, -1, -1, 3}));

    faceMaterial->SetFloat("_TextBlendVal", 0);
    leftMaterial->SetFloat("refrAmount", 1);
    // A value over 100 is treated differently by each target. The texture blend follows it to 1.5,
    // while the eye scale stops at the full range: 1.04 - 0.695 = 0.345, where a factor of 1.5
    // would have given -0.0025.
    controller->TrySetGeneraldeformerValue(150);
    EXPECT_FLOAT_EQ(faceMaterial->GetFloat("_TextBlendVal"), 1.5f);
    for (auto* eye : {leftMaterial, rightMaterial}) {
        EXPECT_FLOAT_EQ(eye->GetFloat("uvScale"), 0.345f);
        EXPECT_FLOAT_EQ(eye->GetFloat("_Emission"), 2);
    }
    EXPECT_EQ(controller->face->GetBlendShapeWeight(0), 100);  // clamped by the renderer
    EXPECT_EQ(controller->leftEye->GetBlendShapeWeight(0), 100);

    controller->TrySetGeneraldeformerValue(40);
    EXPECT_FLOAT_EQ(leftMaterial->GetFloat("uvScale"), 1.04f - 0.695f * 0.4f);
    // The override is scaled by the deformer's current value, so 40 must be set first. Both shapes
    // get 40 * 0.5 = 20, and the returned factor is 1 - 0.2 = 0.8.
    EXPECT_FLOAT_EQ(controller->TrySetOverridedBS("EyeBlink", 0.5f), 1 - 40 * 0.5f / 100);
    EXPECT_FLOAT_EQ(controller->face->GetBlendShapeWeight(1), 20);
    EXPECT_FLOAT_EQ(controller->face->GetBlendShapeWeight(2), 20);
    // No shape overrides Smile, so the factor stays 1 although the deformer is active.
    EXPECT_EQ(controller->TrySetOverridedBS("Smile", 0.5f), 1);
}

TEST_F(HeadDeformationTest, NeckKeepsOnlyTheBodyPivotsYaw) {
    MakeHead();
    controller->InitGeneralDeformer("none");
    Frames(1);  // no body pivot: nothing happens
    auto& pivot = GameObject::Create("pivot");
    // All three angles start away from zero, so the check can tell a kept yaw from a full reset:
    // 30 and 10 must go, 45 must stay.
    pivot.transform().SetEulerAngles({30, 45, 10});
    controller->bodyPivot = &pivot.transform();
    Frames(1);
    const auto angles = pivot.transform().eulerAngles();
    EXPECT_NEAR(angles.x, 0, 1e-3);
    EXPECT_NEAR(angles.y, 45, 1e-3);
    EXPECT_NEAR(angles.z, 0, 1e-3);
}
