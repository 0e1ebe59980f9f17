/*
 * Follows blend shape offsets from bytes to a deformed mesh. They are serialized, read back and
 * damaged field by field; then head parts are baked and given the offset groups that fit their
 * names. Baking has to come before applying, since it removes the shapes a mesh has and would take
 * applied offsets with them. The last tests cover what surrounds this: the working copy of an
 * offsets file, the morph folders, and the head configuration that draws its morph base names from
 * them.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <limits>

#include "avatars/formats/blendshape_offsets.h"
#include "avatars/formats/head_streams.h"
#include "avatars/head/blendshape_tools.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "support/engine_fixture.h"

namespace {
namespace fs = std::filesystem;
using namespace engine;
using namespace Velmorant::Avatars;
using Bytes = std::vector<uint8_t>;

class BlendshapeOffsetsTest : public testing_support::EngineTest {};

// Moves each vertex by dx along x and leaves the normals alone. The default of 3 vertices fits the
// triangle that Part builds; another count makes a shape that does not fit it.
SerializedBlendshape Shape(const std::string& name, float dx, size_t vertices = 3) {
    return {name, std::vector<Vector3>(vertices, {dx, 0, 0}), std::vector<Vector3>(vertices, {0, 0, 0})};
}

// Overwrites four bytes in place, so at + 4 must lie within the buffer. memcpy is used because a
// field need not be aligned.
void PutInt(Bytes& b, size_t at, int32_t value) { std::memcpy(b.data() + at, &value, 4); }

TEST_F(BlendshapeOffsetsTest, OneRecordIs115BytesAndReadsBack) {
    AnimationBlendshapes offsets;
    offsets.faceBS().push_back(Shape("jawOpen", 0.5f));
    offsets.eyelashesBS().push_back(Shape("blink", -1, 1));
    const Bytes bytes = offsets.Serialize();
    AnimationBlendshapes one;
    one.faceBS().push_back(Shape("jawOpen", 0.5f));
    // Five 4-byte counts, the record size, three 4-byte lengths, the 7 letters of jawOpen, then 3
    // vertices of 12 bytes for the offsets and the same again for the normals.
    EXPECT_EQ(one.Serialize().size(), 115u) << "20 + 4 + 12 + 7 + 36 + 36";

    std::string error;
    const auto back = AnimationBlendshapes::Deserialize(bytes, &error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->groups[AnimationBlendshapes::face].size(), 1u);
    EXPECT_EQ(back->groups[AnimationBlendshapes::face][0].name, "jawOpen");
    EXPECT_EQ(back->groups[AnimationBlendshapes::face][0].verts[2], Vector3(0.5f, 0, 0));
    ASSERT_EQ(back->groups[AnimationBlendshapes::eyelashes].size(), 1u);
    // Each shape keeps its own vertex count; the single vertex here is not stretched to the 3 of
    // the face group.
    EXPECT_EQ(back->groups[AnimationBlendshapes::eyelashes][0].verts.size(), 1u);
    EXPECT_EQ(back->Serialize(), bytes);
}

// Hostile files fail whole, with a reason, before anything is allocated for what they announce.
TEST_F(BlendshapeOffsetsTest, HostileFilesFailWhole) {
    AnimationBlendshapes one;
    one.faceBS().push_back(Shape("jawOpen", 0.5f));
    const Bytes good = one.Serialize();  // counts 0..19, size 20, record 24.. (N 24, V 28, M 32, name 36)
    auto with = [&](size_t at, int32_t value) {
        Bytes b = good;
        PutInt(b, at, value);
        return b;
    };
    auto withFloat = [&](float value) {
        Bytes b = good;
        // 36 + 7 is where the offsets begin after the name, and 4 more skips x, so this replaces y
        // of the first vertex.
        std::memcpy(b.data() + 36 + 7 + 4, &value, 4);
        return b;
    };
    Bytes badName = good;
    // The byte 0xFF never occurs in valid UTF-8.
    badName[36] = 0xFF;
    Bytes longName = good;
    // Size, lengths and file end are all made to agree (12 + 2000 bytes of record after the first
    // 24), so only the limit on the name, 1024 bytes, can refuse it.
    PutInt(longName, 20, 12 + 2000);
    PutInt(longName, 24, 2000);
    PutInt(longName, 28, 0);
    PutInt(longName, 32, 0);
    longName.resize(24 + 12 + 2000, 'a');
    struct Case {
        const char* name;
        Bytes data;
        const char* reason;
    };
    // Each case breaks one rule of a good file whose record is 12 + 7 + 36 + 36 = 91 bytes.
    // Offsets of 40 make it 95, too long by 4. The length 0x7ffffff0 plus the others passes the
    // largest 32-bit value, so a sum in 32 bits would wrap to a negative number and seem to fit.
    // Cutting one byte leaves 90 where 91 are announced.
    const Case cases[] = {
        {"short of its counts", Bytes(good.begin(), good.begin() + 19), "five counts"},
        {"a negative count", with(4, -1), "negative count"},
        {"two billion records", with(0, 0x7fffffff), "file ends first"},
        {"a record size under its head", with(20, 11), "under 12"},
        {"a record larger than the file", with(20, 0x7fffffff), "remain"},
        {"cut inside the record", Bytes(good.begin(), good.end() - 1), "remain"},
        {"a negative name length", with(24, -7), "negative length"},
        {"blocks past the record", with(28, 40), "longer than the record"},
        {"lengths that overflow 32 bits", with(32, 0x7ffffff0), "longer than the record"},
        {"a name that is not UTF-8", badName, "not UTF-8"},
        {"a name over 1 KiB", longName, "over 1 KiB"},
        {"a NaN offset", withFloat(std::numeric_limits<float>::quiet_NaN()), "finite"},
        {"an infinite offset", withFloat(std::numeric_limits<float>::infinity()), "finite"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AnimationBlendshapes::Deserialize(c.data, &error)) << c.name;
        // Looks for a part of the message only, enough to show that the intended rule refused the
        // file and not an earlier one.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    // A block of 40 bytes gives 10 floats and 3 vectors: the part vector is dropped.
    Bytes ragged = with(28, 40);
    // Offsets of 40 alone were refused above; normals of 32 bring the record back to 12 + 7 + 40 +
    // 32 = 91. The 32 bytes hold 2 whole normals with 8 bytes over, which are dropped as well.
    PutInt(ragged, 32, 32);
    const auto read = AnimationBlendshapes::Deserialize(ragged);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->groups[0][0].verts.size(), 3u);
    EXPECT_EQ(read->groups[0][0].normals.size(), 2u);
}

// A three-vertex triangle skinned to one bone under a scaled, moved head object.
SkinnedMeshRenderer& Part(Transform& head, const std::string& name) {
    GameObject& go = GameObject::Create(name, &head);
    Mesh& mesh = AssetStore::Create<Mesh>(name);
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh.SetTriangles({0, 1, 2});
    BoneWeight w;
    w.weight0 = 1;
    mesh.SetBoneWeights({w, w, w});
    auto& renderer = go.AddComponent<SkinnedMeshRenderer>();
    renderer.sharedMesh = &mesh;
    renderer.bones = {&head};
    // The bind pose maps the part into the head's space. Multiplied by the head's matrix it gives
    // the part's own matrix again, so in this pose skinning draws the part where its object
    // stands.
    mesh.SetBindposes({head.worldToLocalMatrix() * go.transform().localToWorldMatrix()});
    return renderer;
}

// Baking freezes the current shape (scale kept in the vertices, the renderer at scale 1) and the
// offsets go by part name: Head_Mouth takes the mouth group, l_low_eye none; a second apply adds
// nothing.
TEST_F(BlendshapeOffsetsTest, BakedPartsTakeTheirGroupOnce) {
    GameObject& head = GameObject::Create("Head");
    head.transform().SetPosition({0, 2, 0});
    SkinnedMeshRenderer& face = Part(head.transform(), "BaseFace");
    SkinnedMeshRenderer& mouth = Part(head.transform(), "Head_Mouth");
    SkinnedMeshRenderer& eye = Part(head.transform(), "l_low_eye");
    face.transform().SetLocalScale({2, 2, 2});
    // Part worked out the bind pose at scale 1. It must be computed again after scaling, or the
    // skinned face would be drawn at its old size.
    face.sharedMesh->SetBindposes({head.transform().worldToLocalMatrix() * face.transform().localToWorldMatrix()});
    face.sharedMesh->AddBlendShapeFrame("old", 100, std::vector<Vector3>(3, {0, 0, 1}));
    // A weight of -50 on a shape that moves z by 1 at 100 gives -0.5, which the scale of 2 turns
    // into -1.
    face.SetBlendShapeWeight(0, -50);
    GameObject& other = GameObject::Create("Hair", &head.transform());
    (void)other;

    LogCapture log;
    const auto meshes = BlendshapeTools::BakeSkinnedMeshes(head.transform());
    // Hair has no renderer and yields no mesh.
    EXPECT_EQ(meshes.size(), 3u);
    EXPECT_TRUE(log.Contains("BaseFace prcessed in: "));
    EXPECT_EQ(face.transform().localScale(), Vector3::one);
    ASSERT_EQ(face.sharedMesh.get(), meshes[0]);
    EXPECT_EQ(face.sharedMesh->blendShapeCount(), 0);
    // Vertex (1, 0, 0) becomes (1, 0, -0.5) through the shape and (2, 0, -1) through the scale.
    EXPECT_LT((face.sharedMesh->vertices()[1] - Vector3(2, 0, -1)).magnitude(), 1e-5f) << "scale and weight frozen";
    std::vector<Vector3> before, normals;
    face.Deform(before, normals);
    // The same vertex with the head's height of 2 added.
    EXPECT_LT((before[1] - Vector3(2, 2, -1)).magnitude(), 1e-5f) << "drawn where it was";

    AnimationBlendshapes offsets;
    // tooShort has 2 vertices for a mesh of 3, so it is skipped while jawOpen beside it is still
    // added.
    offsets.faceBS() = {Shape("jawOpen", 1), Shape("tooShort", 1, 2)};
    offsets.mouthBS() = {Shape("mouthSmile", 1)};
    offsets.groups[AnimationBlendshapes::lEye] = {Shape("eyeLook", 1)};
    for (int pass = 0; pass < 2; ++pass) BlendshapeTools::ApplyBS(head.transform(), offsets);
    EXPECT_EQ(face.sharedMesh->blendShapeCount(), 1);
    EXPECT_EQ(face.sharedMesh->GetBlendShapeName(0), "jawOpen");
    // Index 0 belonged to the old shape at -50. Had that weight survived the baking, jawOpen would
    // start half applied in reverse.
    EXPECT_EQ(face.GetBlendShapeWeight(0), 0);
    EXPECT_EQ(mouth.sharedMesh->blendShapeCount(), 1);
    EXPECT_EQ(mouth.sharedMesh->GetBlendShapeName(0), "mouthSmile");
    EXPECT_EQ(eye.sharedMesh->blendShapeCount(), 0);
    face.SetBlendShapeWeight(0, 100);
    std::vector<Vector3> opened;
    face.Deform(opened, normals);
    // The offset arrives as 1, not 2, because baking put the renderer at scale 1.
    EXPECT_LT((opened[1] - before[1] - Vector3(1, 0, 0)).magnitude(), 1e-5f);
    // The baked meshes belong to the caller, who destroys them when done.
    for (Mesh* mesh : meshes) Object::Destroy(mesh);
}

TEST_F(BlendshapeOffsetsTest, LoadThroughAWorkingCopyAndFindMorphBaseNames) {
    AnimationBlendshapes offsets;
    offsets.faceBS().push_back(Shape("jawOpen", 1));
    const fs::path package = Paths::streamingAssetsPath() / "HeadModelOffsets";
    fs::create_directories(package);
    ASSERT_TRUE(files::WriteFileAtomic(package / "animationBSv2.vlbs", offsets.Serialize()));
    // Six bytes cannot even hold the five counts, so this working copy fails to decode and the
    // package file has to replace it.
    ASSERT_TRUE(files::WriteFileAtomic(Paths::persistentDataPath() / "animationBSv2.vlbs", std::string_view("broken")));
    LogCapture log;
    const auto loaded = BlendshapeTools::LoadBS(BlendshapeTools::BSType::animation, "animationBSv2");
    ASSERT_TRUE(loaded) << "an undecodable working copy is copied again";
    EXPECT_EQ(loaded->Serialize(), offsets.Serialize());
    EXPECT_TRUE(log.Contains("animationBSv2 Loaded in: "));
    EXPECT_FALSE(BlendshapeTools::LoadBS(BlendshapeTools::BSType::morph, "missing"));
    EXPECT_FALSE(BlendshapeTools::LoadBS(BlendshapeTools::BSType::morph, "../animationBSv2"));

    const fs::path morph = BlendshapeTools::GetMorphsPath(42);
    // Asking for the path creates the folder, so the files below can be written without further
    // steps.
    EXPECT_TRUE(fs::is_directory(morph));
    EXPECT_FALSE(BlendshapeTools::GetMorphBaseName(42));
    ASSERT_TRUE(files::WriteFileAtomic(morph / "readme.txt", std::string_view("x")));
    ASSERT_TRUE(files::WriteFileAtomic(morph / "mine.vlbs", std::string_view("x")));
    // The text file is passed over, and the name comes back without its extension.
    EXPECT_EQ(BlendshapeTools::GetMorphBaseName(42), "mine");
    const fs::path odd = BlendshapeTools::GetMorphsPath(43);
    ASSERT_TRUE(files::WriteFileAtomic(odd / "a b.vlbs", std::string_view("x")));
    EXPECT_FALSE(BlendshapeTools::GetMorphBaseName(43)) << "only plain names become file names";
}

// A stored configuration reads back; its morph bases come from the morph folders once, kept in
// memory (none where a folder has no offsets file) and never written back.
TEST_F(BlendshapeOffsetsTest, HeadConfigRoundTripAndMorphBases) {
    AvatarHeadConfig config;
    config.faceBlendshapeValues = std::vector<float>{-20, 50};
    config.morphUsed = std::vector<int64_t>{7, 8, 9};
    // Values run parallel to the ids in morphUsed. The third is 0, yet its morph still gets a
    // place among the bases.
    config.morphValues = std::vector<float>{1, 0.5f, 0};
    config.hairID = 7101;
    config.skinColor = "E0B49A";
    const fs::path path = root() / "head" / "head.vlhcfg";
    fs::create_directories(path.parent_path());
    std::string error;
    ASSERT_TRUE(config.SaveConfig(path, &error)) << error;
    auto loaded = AvatarHeadConfig::LoadConfig(path, &error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->faceBlendshapeValues, config.faceBlendshapeValues);
    EXPECT_EQ(loaded->hairID, 7101);
    EXPECT_EQ(loaded->skinColor, "E0B49A");
    // The file held no bases and loading does not look for them; the first GetMorphBases call
    // does.
    EXPECT_FALSE(loaded->morphBases);
    ASSERT_TRUE(loaded->GetMorphValues());

    ASSERT_TRUE(files::WriteFileAtomic(BlendshapeTools::GetMorphsPath(7) / "mine.vlbs", std::string_view("x")));
    ASSERT_TRUE(files::WriteFileAtomic(BlendshapeTools::GetMorphsPath(8) / "other.vlbs", std::string_view("x")));
    const auto& bases = loaded->GetMorphBases();
    ASSERT_TRUE(bases);
    ASSERT_EQ(bases->size(), 3u);
    EXPECT_EQ((*bases)[0], "mine");
    EXPECT_EQ((*bases)[1], "other");
    // Folder 9 has no offsets file. Its entry is none but keeps its place, so index 2 still
    // belongs to the third id.
    EXPECT_FALSE((*bases)[2]);
    ASSERT_TRUE(files::WriteFileAtomic(BlendshapeTools::GetMorphsPath(9) / "late.vlbs", std::string_view("x")));
    EXPECT_FALSE((*loaded->GetMorphBases())[2]) << "filled once";
    EXPECT_FALSE(AvatarHeadConfig::LoadConfig(root() / "none.vlhcfg", &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
