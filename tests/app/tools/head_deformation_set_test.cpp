/*
 * Tests the round trip of a head deformation set: two rigs are compared, their differences are
 * written as an .hmdiff file, and the file is applied to the base again to reach the target's
 * shape. Rig and Variant build heads from small meshes, and Generate runs the generator for one
 * frame into the fixture's output folder. One test does the same with the committed rigs and
 * compares bytes, so a change in the generator's output shows up there. The last test covers
 * Deformer, which reads an older single-record form and moves vertices and bones directly.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/data/json_math.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gui/slider.h"
#include "engine/gltf/gltf_importer.h"
#include "facetracking/deformation/ar_face_deformation_controller.h"
#include "facetracking/deformation/blendshape_apply.h"
#include "support/engine_fixture.h"
#include "support/head_rigs.h"
#include "support/step_until.h"
#include "tools/authoring/deformer.h"
#include "tools/authoring/difference_generator.h"

using namespace engine;
using namespace FaceTracker;
namespace fs = std::filesystem;

namespace {

// The rigs name their child objects so, and the controller finds its parts by these names.
constexpr const char* kFace = "mesh_m_high_baseFace_001";
constexpr const char* kMouth = "mesh_m_high_mouthTongue_001";
const fs::path kAssets = OSTREL_ASSETS_DIR;

Mesh& PartMesh(const std::string& name, std::vector<Vector3> vertices) {
    auto& mesh = AssetStore::Create<Mesh>(name);
    // Taken before the vertices are moved away below, since the vector must not be relied on
    // afterwards.
    const size_t n = vertices.size();
    std::vector<Vector2> uv;
    for (size_t i = 0; i < n; ++i) uv.push_back({float(i % 2), float(i / 2 % 2)});
    mesh.SetVertices(std::move(vertices));
    mesh.SetUV(std::move(uv));
    std::vector<int> triangles;
    // A fan around vertex 0: four vertices give (0,1,2) and (0,2,3). The cast keeps the comparison
    // signed, and fewer than three vertices give no triangle.
    for (int i = 0; i + 2 < int(n); ++i) triangles.insert(triangles.end(), {0, i + 1, i + 2});
    mesh.SetTriangles(std::move(triangles));
    return mesh;
}

class HeadDeformationSetTest : public testing_support::EngineTest {
protected:
    // A head with a face and a mouth (four vertices each), shifted by `offset`; `faceVertices`
    // gives the face another count.
    ARFaceDeformationController& Rig(const std::string& name, Vector3 offset, int faceVertices = 4) {
        auto& head = GameObject::Create(name);
        auto part = [&](const std::string& partName, int count, Vector3 shift) -> Mesh& {
            auto& go = GameObject::Create(partName, &head.transform());
            std::vector<Vector3> vertices;
            // The points (0,0), (1,0.5), (2,2), (3,4.5) lie on a parabola, so no three are in line
            // and the fan's triangles have an area to take normals from.
            for (int i = 0; i < count; ++i) vertices.push_back(Vector3(float(i), float(i * i) * 0.5f, 0) + shift);
            auto& mesh = PartMesh(partName, std::move(vertices));
            go.AddComponent<MeshFilter>().sharedMesh = &mesh;
            go.AddComponent<MeshRenderer>();
            return mesh;
        };
        part(kFace, faceVertices, offset);
        // The mouth moves twice as far as the face, so offsets put on the wrong part would be
        // noticed.
        part(kMouth, 4, offset * 2);
        auto& controller = head.AddComponent<ARFaceDeformationController>();
        // The controller collects its parts when it starts, so this frame must come after they are
        // made and before a generator uses the rig.
        Frames(1);
        return controller;
    }

    // Adds a face variant object to a rig (before its controller starts, so it is listed).
    static void Variant(GameObject& head, const std::string& suffix, Vector3 shift) {
        auto& go = GameObject::Create(std::string(kFace) + suffix, &head.transform());
        std::vector<Vector3> vertices;
        for (int i = 0; i < 4; ++i) vertices.push_back(Vector3(float(i), float(i * i) * 0.5f, 0) + shift);
        // Same four vertices as the rig's face before the shift, so a variant's offsets against
        // the base are the shift itself.
        go.AddComponent<MeshFilter>().sharedMesh = &PartMesh("variant", std::move(vertices));
        go.AddComponent<MeshRenderer>();
    }

    DiffereceGenerator& Generate(ARFaceDeformationController& base, ARFaceDeformationController& target,
                                 GeneratorType type, const std::string& name = "alien") {
        auto& generator = GameObject::Create("Generator").AddComponent<DiffereceGenerator>();
        generator.ResultName = name;
        generator.fdcOriginal = &base;
        generator.fdcTarget = &target;
        generator.gType = type;
        generator.outFolder = root() / "out";
        // The generator works when it starts. The fields above must be set by then, and done,
        // failed and written can be read on return.
        Frames(1);
        return generator;
    }

    nlohmann::ordered_json Written(const std::string& name = "alien") {
        // The ordered form keeps the keys as they stand in the file; plain nlohmann::json would
        // sort them and hide a change of order.
        return nlohmann::ordered_json::parse(*files::ReadTextFile(root() / "out" / (name + ".hmdiff")));
    }

    static std::vector<std::string> Names(const nlohmann::ordered_json& list) {
        std::vector<std::string> names;
        for (const auto& shape : list) names.push_back(shape["name"]);
        return names;
    }
};

TEST_F(HeadDeformationSetTest, BothTypesListStaticThenVariantsThenTransferredShapes) {
    auto& base = Rig("Base", {});
    // The target: the face moved up, two variants (an overrider, a plain one) and a blend shape.
    auto& targetHead = GameObject::Create("Target");
    Variant(targetHead, "___override_Smile___bsweight_40", {0, 2, 0});
    Variant(targetHead, "___Wide___bsweight_70", {0, 0, 3});
    auto& targetFace = GameObject::Create(kFace, &targetHead.transform());
    // The base face raised by 1 in y: vertex 3 goes from 4.5 to 5.5.
    auto& faceMesh = PartMesh(kFace, {{0, 1, 0}, {1, 1.5f, 0}, {2, 3, 0}, {3, 5.5f, 0}});
    // The frame carries vertex deltas only, 1 in z for all four vertices, and leaves out normals
    // and tangents.
    faceMesh.AddBlendShapeFrame("Blink", 100, std::vector<Vector3>(4, Vector3(0, 0, 1)));
    targetFace.AddComponent<MeshFilter>().sharedMesh = &faceMesh;
    auto& target = targetHead.AddComponent<ARFaceDeformationController>();
    Frames(1);

    auto& generator = Generate(base, target, GeneratorType::BS_Static_and_Transfer);
    ASSERT_TRUE(generator.done());
    ASSERT_FALSE(generator.failed()) << generator.error();
    ASSERT_EQ(generator.written(), std::vector<fs::path>{root() / "out" / "alien.hmdiff"});
    const auto set = Written();
    std::vector<std::string> keys;
    for (const auto& [key, value] : set.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"presetName", "faceBlendshapes", "lEyeBlendsapes", "rEyeBlendsapes",
                                              "ltEyeLashBlendsapes", "lbEyeLashBlendsapes", "rtEyeLashBlendsapes",
                                              "rbEyeLashBlendsapes", "innerMouthBledshapes", "teethTopBledshapes",
                                              "teethBottomBledshapes", "singleValue"}));
    EXPECT_EQ(set["presetName"], "alien");
    // The overrider's name holds "_override_" and the shape it overrides (a plain variant has no
    // BSname); the target has no mouth.
    EXPECT_EQ(Names(set["faceBlendshapes"]), (std::vector<std::string>{"alien-face", "alien-face_override_Smile",
                                                                       "alien-face_", "Blink"}));
    EXPECT_TRUE(set["lEyeBlendsapes"].empty());
    EXPECT_TRUE(set["innerMouthBledshapes"].empty());
    const auto& face = set["faceBlendshapes"];
    // Target minus base at vertex 3: (3, 5.5, 0) - (3, 4.5, 0) = (0, 1, 0).
    EXPECT_EQ(face[0]["vOffsets"][3], (nlohmann::ordered_json{{"x", 0.0}, {"y", 1.0}, {"z", 0.0}}));
    EXPECT_EQ(face[0]["weight"], 100.0);
    // Deltas, not the target's own normals: the same shape moved has none.
    for (const auto& n : face[0]["normals"]) EXPECT_EQ(n, (nlohmann::ordered_json{{"x", 0.0}, {"y", 0.0}, {"z", 0.0}}));
    // A transferred shape keeps the target's own deltas; the difference between the two faces is
    // not mixed in.
    EXPECT_EQ(face[3]["vOffsets"][0]["z"], 1.0);
    ASSERT_EQ(face[3]["normals"].size(), 4u);  // the frame held no normals: zeros, one per vertex
    EXPECT_EQ(face[3]["tangents"].size(), 4u);
}

TEST_F(HeadDeformationSetTest, RerunReplacesAndTheSetAt100GivesTheTargetShape) {
    auto& base = Rig("Base", {});
    auto& target = Rig("Target", {0.5f, -1, 2});
    ASSERT_TRUE(files::CreateFolders(root() / "out"));
    // A file already lies at the output path, so the first run has to replace it, and the second
    // run has to replace the first one's result.
    ASSERT_TRUE(files::WriteFileAtomic(root() / "out" / "alien.hmdiff", std::string(100000, ' ')));
    for (int run = 0; run < 2; ++run) ASSERT_FALSE(Generate(base, target, GeneratorType::BS_From_Static).failed());
    const auto set = Written();
    ASSERT_EQ(Names(set["faceBlendshapes"]), std::vector<std::string>{"alien-face"});
    EXPECT_EQ(Names(set["innerMouthBledshapes"]), std::vector<std::string>{"alien-mouth"});

    // Read through the type the application loads, so the written text is also checked against the
    // real reader.
    auto read = json::FromJson<FaceBlendshapes>(set.dump());
    ASSERT_TRUE(read);
    Mesh& baseFace = *base.face->sharedMesh;
    // One shape is applied, and the base had none, so it sits at index 0 for the weight set next.
    ASSERT_EQ(ApplyBlendshape(baseFace, read->faceBlendshapes, true), 1);
    base.face->SetBlendShapeWeight(0, 100);
    Mesh& baked = AssetStore::Create<Mesh>("baked");
    base.face->BakeMesh(baked);
    for (int i = 0; i < baked.vertexCount(); ++i) {
        SCOPED_TRACE(i);
        // At weight 100 the full offset applies: vertex 0 goes from (0, 0, 0) to (0.5, -1, 2).
        // Other vertices move by the same amount.
        EXPECT_NEAR((baked.vertices()[i] - target.face->sharedMesh->vertices()[i]).magnitude(), 0, 1e-5f);
        EXPECT_NEAR((baked.normals()[i] - target.face->sharedMesh->normals()[i]).magnitude(), 0, 1e-5f);
    }
}

TEST_F(HeadDeformationSetTest, RefusesPartsOfDifferentVertexCountsAndUnsafeNames) {
    auto& base = Rig("Base", {});
    // Five face vertices against the base's four. The mouths still match, yet one bad part is
    // enough for no file to be written.
    auto& target = Rig("Target", {0, 1, 0}, 5);
    LogCapture log;
    auto& generator = Generate(base, target, GeneratorType::BS_Static_and_Transfer);
    EXPECT_TRUE(generator.failed());
    EXPECT_NE(generator.error().find("\"face\""), std::string::npos) << generator.error();
    EXPECT_FALSE(fs::exists(root() / "out" / "alien.hmdiff"));
    for (const char* name : {"../escape", "a/b", ""}) {
        SCOPED_TRACE(name);
        // This target has the same vertex counts as the base, which leaves the name as the only
        // reason to refuse.
        auto& unsafe = Generate(base, Rig("Same", {}), GeneratorType::BS_From_Static, name);
        EXPECT_TRUE(unsafe.failed());
        EXPECT_TRUE(unsafe.written().empty());
    }
    // From the output folder "../escape" would land here, one level up.
    EXPECT_FALSE(fs::exists(root() / "escape.hmdiff"));
}

// The committed rigs are the generator's output, and the committed set is made from them. With
// OSTREL_WRITE_SAMPLES=1 the test writes all three instead.
TEST_F(HeadDeformationSetTest, CommittedRigsAndSetAreTheGeneratorsOutput) {
    namespace rigs = testing_support::head_rigs;
    // The null check comes first because a std::string cannot be built from a null pointer when
    // the variable is unset.
    const bool write = std::getenv("OSTREL_WRITE_SAMPLES") && std::string(std::getenv("OSTREL_WRITE_SAMPLES")) == "1";
    const fs::path heads = kAssets / "heads", offsets = kAssets / "HeadModelOffsets";
    const std::vector<uint8_t> base = rigs::BaseRigGlb(), alien = rigs::AlienRigGlb();
    if (write) {
        ASSERT_TRUE(files::CreateFolders(heads));
        ASSERT_TRUE(files::WriteFileAtomic(heads / "deform_base.glb", base));
        ASSERT_TRUE(files::WriteFileAtomic(heads / "deform_alien.glb", alien));
    }
    // When writing, this compares the file with the bytes just stored; otherwise it finds any
    // drift between the rig code and the committed file.
    EXPECT_EQ(files::ReadFile(heads / "deform_base.glb"), base) << "regenerate with OSTREL_WRITE_SAMPLES=1";
    EXPECT_EQ(files::ReadFile(heads / "deform_alien.glb"), alien) << "regenerate with OSTREL_WRITE_SAMPLES=1";

    auto baseImport = GltfImporter::ImportAsync(heads / "deform_base.glb");
    auto alienImport = GltfImporter::ImportAsync(heads / "deform_alien.glb");
    // The imports finish over several engine steps, and the roots are usable only after both are
    // done.
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return baseImport->isDone() && alienImport->isDone(); }));
    ASSERT_TRUE(baseImport->ok() && alienImport->ok()) << baseImport->error() << alienImport->error();
    auto& baseRig = baseImport->root()->AddComponent<ARFaceDeformationController>();
    auto& alienRig = alienImport->root()->AddComponent<ARFaceDeformationController>();
    Frames(1);
    // A part missing from either rig would simply be absent from the set, so both are checked to
    // be complete before generating.
    for (int part = 0; part < FaceBlendshapes::kParts; ++part) {
        SCOPED_TRACE(part);
        EXPECT_TRUE(baseRig.PartRenderer(part));
        EXPECT_TRUE(alienRig.PartRenderer(part));
    }
    auto& generator = Generate(baseRig, alienRig, GeneratorType::BS_Static_and_Transfer, "newAlien2");
    ASSERT_FALSE(generator.failed()) << generator.error();
    const fs::path made = root() / "out" / "newAlien2.hmdiff";
    // The set can be stored only now, since it is made from the rigs that were written and
    // imported above.
    if (write)
        ASSERT_TRUE(files::CreateFolders(offsets) &&
                    files::WriteFileAtomic(offsets / "newAlien2.hmdiff", *files::ReadTextFile(made)));
    EXPECT_EQ(files::ReadTextFile(made), files::ReadTextFile(offsets / "newAlien2.hmdiff"))
        << "regenerate with OSTREL_WRITE_SAMPLES=1";

    const auto set = Written("newAlien2");
    // In order: the static difference, the overriding variant, and the blend shape transferred
    // from the target.
    EXPECT_EQ(Names(set["faceBlendshapes"]),
              (std::vector<std::string>{"newAlien2-face", "newAlien2-face_override_Smile", "Smile"}));
    EXPECT_EQ(Names(set["teethBottomBledshapes"]), std::vector<std::string>{"newAlien2-teethBottom"});
}

TEST_F(HeadDeformationSetTest, DeformerMovesVerticesAndBonesByAHundredthOfK) {
    DeformedFaceData record;
    record.vOffsets = {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
    record.bOffset = {{0, 1, 0}};  // one offset for two bones: only the first moves
    record.bROffset = {{0, 0, 90}};
    const fs::path data = root() / "data";
    ASSERT_TRUE(files::CreateFolders(data / "HeadModelOffsets"));
    // The deformer looks for its name plus .hmdiff in HeadModelOffsets below its data folder.
    ASSERT_TRUE(files::WriteFileAtomic(data / "HeadModelOffsets" / "old.hmdiff", json::ToJson(record)));
    auto& go = GameObject::Create("Deformed");
    auto& slider = GameObject::Create("Slider").AddComponent<Slider>();
    slider.SetMaxValue(100);
    auto& skinned = go.AddComponent<SkinnedMeshRenderer>();
    skinned.sharedMesh = &PartMesh("skinned", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    auto& bone0 = GameObject::Create("Bone0").transform();
    auto& bone1 = GameObject::Create("Bone1").transform();
    // A position away from the origin, so that "not moved" cannot be confused with "reset to
    // zero".
    bone1.SetLocalPosition({5, 5, 5});
    skinned.bones = {&bone0, &bone1};
    auto& deformer = go.AddComponent<Deformer>();
    deformer.deformerName = "old";
    deformer.deformedSkinnedMesh = &skinned;
    deformer.IntencitySlider = &slider;
    deformer.dataFolder = data;
    Frames(1);
    ASSERT_TRUE(deformer.record());
    // k = 50 applies 50 / 100 of the record: the vertex offsets of 2 become 1, the bone moves 0.5
    // and turns 45 of its 90 degrees.
    slider.SetValue(50);
    EXPECT_EQ(skinned.sharedMesh->vertices(), (std::vector<Vector3>{{1, 0, 0}, {1, 1, 0}, {0, 1, 1}}));
    EXPECT_EQ(bone0.localPosition(), Vector3(0, 0.5f, 0));
    // Compared with a tolerance, as the angle is worked out in floating point.
    EXPECT_NEAR(bone0.eulerAngles().z, 45, 1e-3f);
    EXPECT_EQ(bone1.localPosition(), Vector3(5, 5, 5));
    // Adding to the result of the last step would give x = 1 + 2 = 3; from the unchanged base it
    // is 2.
    slider.SetValue(100);  // from the first bake, not from the last step
    EXPECT_EQ(skinned.sharedMesh->vertices()[0], Vector3(2, 0, 0));

    // The static path at k/100 too; a mesh of another vertex count stays as it is.
    auto& plain = GameObject::Create("Plain");
    auto& filter = plain.AddComponent<MeshFilter>();
    filter.sharedMesh = &PartMesh("plain", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    auto& other = GameObject::Create("Other").AddComponent<MeshFilter>();
    other.sharedMesh = &PartMesh("other", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    // These two have no slider or skinned mesh; the record is applied only when the test calls for
    // it.
    for (auto* target : {&filter, &other}) {
        auto& staticDeformer = target->gameObject().AddComponent<Deformer>();
        staticDeformer.deformerName = "old";
        staticDeformer.deformedMesh = target;
        staticDeformer.dataFolder = data;
    }
    Frames(1);
    // Vertex 1 has the offset (0, 2, 0), and 25 / 100 of it is 0.5 in y.
    plain.GetComponent<Deformer>()->ApplyStaticDeformation(25);
    // The record has three offsets and this mesh four vertices, so nothing is applied, not even to
    // the first three.
    other.gameObject().GetComponent<Deformer>()->ApplyStaticDeformation(25);
    EXPECT_EQ(filter.sharedMesh->vertices()[1], Vector3(1, 0.5f, 0));
    EXPECT_EQ(other.sharedMesh->vertices()[1], Vector3(1, 0, 0));
}

}  // namespace
