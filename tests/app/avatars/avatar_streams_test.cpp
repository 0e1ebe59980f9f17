// Avatar stream files: records read back member for member; streams of other classes, broken
// streams and oversized content refused with "Avatar stream FILE: RULE at byte N".

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "avatars/animation/animation_loader.h"
#include "avatars/formats/animation_streams.h"
#include "avatars/formats/avatar_streams.h"
#include "avatars/formats/bones_orientation.h"
#include "avatars/formats/head_streams.h"
#include "engine/anim/animation_clip.h"
#include "engine/data/files.h"
#include "engine/data/nrbf/nrbf_writer.h"
#include "support/engine_fixture.h"

namespace {

using namespace VLAnimations;
using namespace Velmorant::Avatars;
namespace nrbf = engine::nrbf;
using nrbf::Value;

// Needs no set-up of its own: the tests write their files below persistent().
class AvatarStreamsTest : public testing_support::EngineTest {};

// A recording with values that tell its members apart. Key i lies at x = 0.01 * i and time i / 30,
// so the third key has x 0.02 and time 2 / 30. The scale key alone has its local flag off, so a
// reader that set the flag to a fixed value would be caught.
VLAnimation SampleBody() {
    VLAnimation body;
    VLAnimationBone hips{"body/Root/Hips", {}, {}, {}};
    for (int i = 0; i < 3; ++i) {
        hips.tranlations.emplace_back(0.01f * i, 0.9f, 0.02f, true, i / 30.0f);
        hips.rotations.emplace_back(0, 0, 0, 1, true, i / 30.0f);
    }
    hips.scales.emplace_back(1, 1, 1, false, 0);
    body.bones->push_back(hips);
    // The root is kept apart from the bone list, with an empty path and a single translation.
    body.root = VLAnimationBone{"", {VLAnimationVector3(1, 0, 2, true, 0)}, {}, {}};
    return body;
}

TEST_F(AvatarStreamsTest, RecordsReadBackMemberForMember) {
    VLAnimation body = SampleBody();
    VLFaceAnimation face;
    face.mBlendshapes.push_back({"jawopen", {{0, 0}, {100, 1}}});
    // NaN is written on purpose: the stream must carry it through unchanged, as cleaning up values
    // is left to the clip.
    face.bBlendshapes.push_back({"browdownright", {{std::numeric_limits<float>::quiet_NaN(), 0.5f}}});
    face.eyeBones.push_back({"Head/LeftEye", {}, {VLAnimationVector4(0, 0.1f, 0, 1, true, 0)}, {}});
    std::tm when{};
    // tm_year counts from 1900 and tm_mon from 0, so 123 and 2 mean March 2023 and the files are
    // named 2023-03-03_14-05-09.
    when.tm_year = 123, when.tm_mon = 2, when.tm_mday = 3, when.tm_hour = 14, when.tm_min = 5, when.tm_sec = 9;
    // Without a name the time supplies it. Body and face get the same stem and differ only in
    // extension, which is how the pair is found again.
    ASSERT_TRUE(AnimationLoader::SaveAnimation(&body, &face, std::nullopt, when));
    const auto folder = AnimationLoader::GetAnimationPath();
    EXPECT_EQ(folder, persistent() / "savedAnimations");

    std::string error;
    const auto readBody = AnimationLoader::LoadAnimation(folder / "2023-03-03_14-05-09.vlanim", &error);
    ASSERT_TRUE(readBody) << error;
    // SampleBody never sets this list, so what comes back is the default that was written with it.
    EXPECT_EQ(readBody->bonesToRecord, VLAnimation::DefaultBonesToRecord());
    ASSERT_EQ(readBody->bones->size(), 1u);
    const VLAnimationBone& hips = readBody->bones->front();
    EXPECT_EQ(hips.path, "body/Root/Hips");
    ASSERT_EQ(hips.tranlations.size(), 3u);
    EXPECT_FLOAT_EQ(hips.tranlations[2].x, 0.02f);
    EXPECT_FLOAT_EQ(hips.tranlations[2].timeOffset, 2 / 30.0f);
    EXPECT_TRUE(hips.tranlations[2].local);
    EXPECT_FALSE(hips.scales[0].local);
    ASSERT_TRUE(readBody->root);
    EXPECT_FLOAT_EQ(readBody->root->tranlations[0].z, 2);

    // The face is asked for by folder and stem, the body above by its full path; the loader adds
    // the face extension itself.
    const auto readFace = AnimationLoader::LoadFaceAnimation(folder, "2023-03-03_14-05-09", &error);
    ASSERT_TRUE(readFace) << error;
    ASSERT_EQ(readFace->mBlendshapes.size(), 1u);
    EXPECT_EQ(readFace->mBlendshapes[0].type, "jawopen");
    EXPECT_FLOAT_EQ(readFace->mBlendshapes[0].values[1].value, 100);
    EXPECT_TRUE(std::isnan(readFace->bBlendshapes[0].values[0].value));  // read as it is; the clip reads it as 0
    EXPECT_FLOAT_EQ(readFace->eyeBones[0].rotations[0].y, 0.1f);

    // Deleting removes only the body file.
    EXPECT_TRUE(AnimationLoader::DeleteAnimation("2023-03-03_14-05-09"));
    EXPECT_FALSE(std::filesystem::exists(folder / "2023-03-03_14-05-09.vlanim"));
    EXPECT_TRUE(std::filesystem::exists(folder / "2023-03-03_14-05-09.vlfanim"));
    // Names that are not plain are refused.
    EXPECT_FALSE(AnimationLoader::SaveAnimation(&body, nullptr, "../escape"));
    EXPECT_FALSE(AnimationLoader::DeleteAnimation("../x"));
}

TEST_F(AvatarStreamsTest, OrientationTableReadsBack) {
    BonesOrientation table;
    // The members are difference, then orientation. The orientation is a quarter turn about y,
    // with sine and cosine of 45 degrees both about 0.7071068.
    table.bones[14] = BoneTransformData{{1, 2, 3}, {0, 0.7071068f, 0, 0.7071068f}, {}, {}};
    table.bones[112] = BoneTransformData{{}, {0, 0, 0, 1}, {}, {}};
    const auto path = persistent() / "gltfFix.vlbo";
    ASSERT_TRUE(table.SaveOrientations(path));
    std::string error;
    const auto read = BonesOrientation::LoadOrientations(path, &error);
    ASSERT_TRUE(read) << error;
    // Slots are found by index, so the table comes back with its full length: indexes 0 to 112
    // make 113 slots. The ones never filled, such as 91, read as none and do not shift those after
    // them.
    ASSERT_EQ(read->bones.size(), 113u);
    ASSERT_TRUE(read->bones[14]);
    EXPECT_FLOAT_EQ(read->bones[14]->difference.y, 2);
    EXPECT_FLOAT_EQ(read->bones[14]->orientation.w, 0.7071068f);
    EXPECT_FALSE(read->bones[91]);
    EXPECT_TRUE(read->bones[112]);
}

TEST_F(AvatarStreamsTest, HeadConfigAndBoneMapReadBack) {
    AvatarHeadConfig config;
    config.faceBlendshapeValues = std::vector<float>{0, 55.5f};
    // 1 << 40 is 1099511627776, far beyond 32 bits, so an id narrowed anywhere on the way would
    // not compare equal.
    config.morphUsed = std::vector<int64_t>{int64_t{1} << 40, 7};
    config.morphValues = std::vector<float>{0.5f, 1};
    config.hairID = 12;
    config.skinColor = "E0B49A";
    // A null between two equal strings: NRBF can store a repeated string as a reference to the
    // first, and both that and the null must keep their places in the list.
    config.morphBases = std::vector<std::optional<std::string>>{"mine", std::nullopt, "mine"};
    const auto path = persistent() / "head.vlhcfg";
    ASSERT_TRUE(WriteAvatarStream(path, *ToStream(config), nullptr));
    const AvatarStream stream = ReadAvatarStream(path);
    ASSERT_TRUE(stream.ok()) << stream.error;
    const AvatarHeadConfig read = HeadConfigFromStream(*stream.RootOf(classes::kHeadConfig));
    // The config never sets this version, nor the accessories id checked below, so 54 and -1 are
    // the defaults carried through the file.
    EXPECT_EQ(read.meshVersion, 54);
    EXPECT_EQ(read.faceBlendshapeValues, config.faceBlendshapeValues);
    // A list that was never set comes back as none, not as an empty list, so the two stay
    // distinct.
    EXPECT_FALSE(read.mouthBlendshapeValues);
    EXPECT_EQ(read.morphUsed, config.morphUsed);
    EXPECT_EQ(read.morphValues, config.morphValues);
    EXPECT_EQ(read.hairID, 12);
    EXPECT_EQ(read.accesoriesID, -1);
    EXPECT_EQ(read.skinColor, "E0B49A");
    EXPECT_EQ(read.morphBases, config.morphBases);

    // The map's entries also read under their nested class name.
    nrbf::NrbfSchema nested;
    // The schema is built by hand because the writer takes class names and member types from it,
    // and this one has to give the entries their nested name.
    nested.Add({classes::kBoneMapping, {}, {{"mapping", nrbf::MemberType::ArrayOf(std::string("AccBoneMapping+MapEntity"))}}});
    nested.Add({"AccBoneMapping+MapEntity", {},
                {{"vertex", nrbf::MemberType::Of(nrbf::PrimitiveType::Int32)}, {"bone", nrbf::MemberType::Text()}}});
    const auto entry = nrbf::MakeObject("AccBoneMapping+MapEntity", {{"vertex", int32_t{431}}, {"bone", "hair_01"}});
    const auto bytes = nrbf::NrbfWriter(nested, kStreamLibrary)
                           .Write(*nrbf::MakeObject(classes::kBoneMapping, {{"mapping", nrbf::MakeArray({entry, Value()})}}));
    const AvatarStream map = DecodeAvatarStream(bytes.bytes, "map.abmap");
    ASSERT_TRUE(map.ok()) << map.error;
    const AccBoneMapping mapping = BoneMappingFromStream(*map.RootOf(classes::kBoneMapping));
    // The array held two elements, one of them null. The null is left out and does not become an
    // entry with vertex 0 and no bone.
    ASSERT_EQ(mapping.mapping.size(), 1u);
    EXPECT_EQ(mapping.mapping[0].vertex, 431);
    EXPECT_EQ(mapping.mapping[0].bone, "hair_01");
    // Writes the mapping just read with the formats' own schema, to show that it survives this
    // form too.
    const AvatarStream ours = DecodeAvatarStream(
        nrbf::NrbfWriter(AvatarStreamSchema(), kStreamLibrary).Write(*ToStream(mapping)).bytes, "ours.abmap");
    ASSERT_TRUE(ours.ok()) << ours.error;
    EXPECT_EQ(BoneMappingFromStream(*ours.RootOf(classes::kBoneMapping)).mapping[0].bone, "hair_01");
}

TEST_F(AvatarStreamsTest, OtherClassesAndBrokenStreams) {
    const auto dir = persistent();
    std::filesystem::create_directories(dir);
    // A valid stream of another known class: none, no error.
    BonesOrientation table;
    // An orientation table saved under the body extension: the loaders judge by the root class in
    // the stream, not by the file name.
    ASSERT_TRUE(table.SaveOrientations(dir / "table.vlanim"));
    std::string error;
    EXPECT_FALSE(AnimationLoader::LoadAnimation(dir / "table.vlanim", &error));
    // No result with an empty error means "readable, but something else", which lets a caller tell
    // it from a damaged file. The error text must therefore stay untouched here.
    EXPECT_EQ(error, "");
    EXPECT_FALSE(AnimationLoader::LoadFaceAnimation(dir / "table.vlanim", &error));
    EXPECT_EQ(error, "");

    // A stream naming a class outside the formats.
    nrbf::NrbfSchema other;
    other.Add({"VLAnimations.VLOther", {}, {{"x", nrbf::MemberType::Of(nrbf::PrimitiveType::Int32)}}});
    const auto bytes = nrbf::NrbfWriter(other, kStreamLibrary).Write(*nrbf::MakeObject("VLAnimations.VLOther", {{"x", int32_t{1}}}));
    ASSERT_TRUE(engine::files::WriteFileAtomic(dir / "other.vlanim", bytes.bytes));
    EXPECT_FALSE(AnimationLoader::LoadAnimation(dir / "other.vlanim", &error));
    // Only the start is compared, since the byte position that follows depends on how the stream
    // is laid out.
    EXPECT_TRUE(error.starts_with("Avatar stream other.vlanim: unknown class at byte ")) << error;

    // Cut short, and missing.
    std::vector<uint8_t> cut = *engine::files::ReadFile(dir / "table.vlanim");
    // Half of a good stream keeps a valid beginning, so the failure comes from running out of data
    // and not from a bad header.
    cut.resize(cut.size() / 2);
    ASSERT_TRUE(engine::files::WriteFileAtomic(dir / "cut.vlbo", cut));
    EXPECT_FALSE(BonesOrientation::LoadOrientations(dir / "cut.vlbo", &error));
    // The same string is reused from call to call. The check on its start also shows that the
    // earlier message was replaced and not added to.
    EXPECT_TRUE(error.starts_with("Avatar stream cut.vlbo: ")) << error;
    // A missing file counts as an error, unlike a stream of another class.
    EXPECT_FALSE(AnimationLoader::LoadAnimation(dir / "missing.vlanim", &error));
    EXPECT_TRUE(error.starts_with("Avatar stream missing.vlanim: ")) << error;
}

TEST_F(AvatarStreamsTest, NullListsReadEmptyAndOversizedContentIsRefused) {
    const auto dir = persistent();
    std::filesystem::create_directories(dir);
    // Writes a root object put together by hand, so that members can be null or too long. The
    // ASSERT leaves only the lambda, not the test around it.
    const auto write = [&](const char* name, std::shared_ptr<const nrbf::Object> root) {
        std::string error;
        ASSERT_TRUE(WriteAvatarStream(dir / name, *root, &error)) << error;
    };
    // A bone whose three key lists are null, not empty.
    const auto bone = [](std::string path) {
        return nrbf::MakeObject(classes::kBone, {{"path", std::move(path)}, {"tranlations", {}}, {"rotations", {}}, {"scales", {}}});
    };
    write("nulls.vlanim", nrbf::MakeObject(classes::kAnimation, {{"recordedHipsHeight", 0.9f},
                                                                 {"bonesToRecord", nrbf::MakeArray({})},
                                                                 {"bones", nrbf::MakeArray({Value(bone("a"))})},
                                                                 {"root", {}}}));
    std::string error;
    auto read = AnimationLoader::LoadAnimation(dir / "nulls.vlanim", &error);
    ASSERT_TRUE(read) << error;
    EXPECT_FALSE(read->root);
    // Null key lists read as empty ones, so code that walks the keys needs no null check.
    EXPECT_TRUE(read->bones->front().tranlations.empty());

    write("nobones.vlanim", nrbf::MakeObject(classes::kAnimation, {{"recordedHipsHeight", 0.9f},
                                                                   {"bonesToRecord", {}},
                                                                   {"bones", {}},
                                                                   {"root", bone("")}}));
    read = AnimationLoader::LoadAnimation(dir / "nobones.vlanim", &error);
    ASSERT_TRUE(read) << error;
    // The bone list itself is different: null stays null, and GetClip has to cope with it by
    // returning no clip.
    EXPECT_FALSE(read->bones);
    EXPECT_FALSE(read->GetClip(nullptr, false, false, 0));

    // 5000 characters against a limit of 4096. Writing succeeds; the limit is applied when the
    // file is loaded.
    write("longpath.vlanim", nrbf::MakeObject(classes::kAnimation, {{"recordedHipsHeight", 0.9f},
                                                                    {"bonesToRecord", {}},
                                                                    {"bones", nrbf::MakeArray({Value(bone(std::string(5000, 'a')))})},
                                                                    {"root", {}}}));
    EXPECT_FALSE(AnimationLoader::LoadAnimation(dir / "longpath.vlanim", &error));
    // The stream itself decodes well and only its content is refused, so the message has no byte
    // position.
    EXPECT_EQ(error, "Avatar stream longpath.vlanim: a path over 4 KiB");
}

}  // namespace
