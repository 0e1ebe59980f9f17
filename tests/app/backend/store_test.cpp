// The content store's layout without the network: where items live, what counts as stored, which
// file is the model, settings, rotation fixes, the preview rule, album covers, rest-pose clips and
// bounds.

#include <gtest/gtest.h>

#include "app/backend/backend_fixture.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/anim/animation_clip.h"
#include "engine/core/game_object.h"
#include "engine/data/json.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture2d.h"
#include "support/engine_fixture.h"

using namespace Backend;
using backend_testing::Tree;
using backend_testing::WriteText;
namespace fs = std::filesystem;

namespace {

// Checks the content store mostly against real files on disk: the tests plant small files, call
// the store, then compare the returned paths, the folder tree or the loaded values with what was
// planted. Expected paths are built from P(), the persistent folder, or from root(). What the
// store answers depends on which files exist at that moment, so the order of planting and asking
// within a test matters. The preview, clip and bounds tests work on engine objects made in memory
// and destroy the assets themselves.
class StoreTest : public testing_support::EngineTest {
protected:
    StoreTest() { store = Object3DLoadingTool::Instance(); }
    fs::path P() const { return persistent(); }
    Object3DLoadingTool* store = nullptr;
};

TEST_F(StoreTest, FoldersAreNamedByTheDecimalIdAndCreatedOnce) {
    // 3000000000 is above the signed 32-bit limit of 2147483647, so an id narrowed anywhere on the
    // way would give another folder name.
    const fs::path first = store->GetObjectDirectoryById(int64_t{3000000000});
    EXPECT_EQ(first, P() / "3DObjects" / "3000000000");
    EXPECT_TRUE(fs::is_directory(first));
    EXPECT_EQ(store->GetObjectDirectoryById(int64_t{3000000000}), first);
    EXPECT_EQ(store->GetObjectDirectoryById(std::string_view("3000000000")), first);
    EXPECT_EQ(store->GetObjectDirectoryById("mask-1", 5), P() / "LocalMasks" / "mask-1" / "5");
    EXPECT_EQ(store->GetObjectDirectoryByLayer("7", 2), P() / "LocalMasks" / "7" / "layers" / "2");
    EXPECT_EQ(store->GetTmpMaskObjectDirectoryById(1), P() / "CurrentLocalMask" / "layers" / "1");
    // Album folders lie under the cache in root(), not under the persistent folder as the objects
    // and masks do.
    EXPECT_EQ(store->GetAlbumDirectoryById(9), root() / "cache" / "Albums" / "9");
    EXPECT_EQ(store->GetObjectModelPath(int64_t{4}), P() / "3DObjects/4/object/StickerData.json");
    EXPECT_FALSE(fs::exists(P() / "3DObjects/4/object")) << "path getters never make the file's folder";
    EXPECT_EQ(store->GetDefaultMaskModelPath(8), P() / "LocalMasks/8/8_a.mask");
    // This getter returns a folder and creates it, unlike GetObjectModelPath above, which names a
    // file and creates nothing.
    EXPECT_EQ(Object3DLoadingTool::GetHairModelPath(3), P() / "Avatars/Hair/3/object");
    EXPECT_TRUE(fs::is_directory(P() / "Avatars/Hair/3/object"));
    EXPECT_FALSE(fs::exists(Object3DLoadingTool::GetAvatarHeadConfigDir(3)));

    // Ids given as text are checked before they reach a path.
    const auto before = Tree(root());
    // Parent references, both separators, an empty id, a space, an absolute path and
    // percent-encoded dots must each give a result that tests false.
    for (std::string_view bad : {"..", "../x", "a/b", "a\\b", "", "x y", "/abs", "%2e%2e"}) {
        EXPECT_FALSE(store->GetObjectDirectoryById(bad)) << bad;
        EXPECT_FALSE(store->GetMaskDirectoryById(bad)) << bad;
        EXPECT_FALSE(store->GetObjectDirectoryById(bad, 1)) << bad;
        EXPECT_FALSE(store->IsSaved(bad, 1)) << bad;
        EXPECT_FALSE(store->GetTemporaryObjectDirectoryById(bad)) << bad;
    }
    // Good ids get their folders created on request, so a folder left behind under root() by a
    // refused id would show up in this comparison.
    EXPECT_EQ(Tree(root()), before);
    EXPECT_FALSE(store->GetObjectDirectoryById(std::string_view("mask-1"))) << "object ids are numbers";
    // The text is read as a number and printed again, so "007" and "7" share one folder.
    EXPECT_EQ(store->GetObjectDirectoryById(std::string_view("007")), P() / "3DObjects" / "7");
}

TEST_F(StoreTest, OneMarkerFileDecidesWhatIsStored) {
    // A 3D object: a model without its settings is not stored.
    WriteText(P() / "3DObjects/1/object/model.glb", "glb");
    EXPECT_FALSE(store->IsSaved(1));
    // The model lookup obeys the same marker: model.glb is already on disk, yet no path comes back
    // until StickerData.json lies beside it.
    EXPECT_FALSE(store->getModelGLTForGLB(1));
    WriteText(P() / "3DObjects/1/object/StickerData.json", "{}");
    EXPECT_TRUE(store->IsSaved(1));
    EXPECT_EQ(store->getModelGLTForGLB(1), P() / "3DObjects/1/object/model.glb");

    // Masks: either marker will do.
    WriteText(P() / "LocalMasks/2/2_a.mask", "m");
    WriteText(P() / "LocalMasks/3/maskData.json", "{}");
    WriteText(P() / "LocalMasks/4/preview.png", "p");
    EXPECT_TRUE(store->IsMaskSaved(2));
    EXPECT_TRUE(store->IsMaskSaved(3));
    EXPECT_FALSE(store->IsMaskSaved(4));

    // Avatar parts.
    WriteText(P() / "Avatars/Heads/5/object/head.vlhcfg", "h");
    WriteText(P() / "Avatars/Heads/5/object/head.glb", "g");
    // Being saved and having a model are separate questions for a head: the files in object/
    // satisfy the first, while the second needs head.gltf one level up.
    EXPECT_TRUE(Object3DLoadingTool::IsHeadSaved(5));
    EXPECT_FALSE(Object3DLoadingTool::getHeadGLTForGLB(5)) << "a head's model lies in the head folder itself";
    WriteText(P() / "Avatars/Heads/5/head.gltf", "g");
    EXPECT_EQ(Object3DLoadingTool::getHeadGLTForGLB(5), P() / "Avatars/Heads/5/head.gltf");
    WriteText(P() / "Avatars/Animations/6/walk.vlanim", "a");
    EXPECT_FALSE(Object3DLoadingTool::IsAnimationSaved(6));
    WriteText(P() / "Avatars/Animations/6/walk.vlfanim", "f");
    EXPECT_TRUE(Object3DLoadingTool::IsAnimationSaved(6));
    // The upper-case extension checks that the lookup ignores case and returns the name as it is
    // spelled on disk.
    WriteText(P() / "Avatars/Hair/7/object/Hair.GLB", "g");
    EXPECT_TRUE(Object3DLoadingTool::IsHairSaved(7));
    EXPECT_EQ(Object3DLoadingTool::getAvatarGLFTorGLBbyType(AvatarData::AvatarComponent::hair, 7),
              P() / "Avatars/Hair/7/object/Hair.GLB");
    // Id 7 was planted as hair only; the same number asked for as a morph must find nothing.
    EXPECT_FALSE(Object3DLoadingTool::getAvatarGLFTorGLBbyType(AvatarData::AvatarComponent::morph, 7));
    EXPECT_FALSE(Object3DLoadingTool::IsMorphSaved(7));

    // The extension counts only at the very end of the path: "a.gltf.zip" ends in .zip, "gltf" has
    // no dot, and in "dir.glb/x" the .glb belongs to a folder.
    struct Case {
        std::string path;
        bool model;
    } cases[] = {{"a.gltf", true},      {"a.GLB", true},   {"a.Gltf", true},    {"gltf", false},
                 {"a.gltf.zip", false}, {"a.glbx", false}, {"dir.glb/x", false}};
    for (const auto& c : cases) EXPECT_EQ(Object3DLoadingTool::IsGltfModel(c.path), c.model) << c.path;
}

TEST_F(StoreTest, SettingsAndRotationFixesRoundTrip) {
    EXPECT_FALSE(store->loadStickerData(1));
    Sticker3D::StickerData data;
    data.orientation = {10, 20, 0};
    data.scale = {2, 2, 2};
    WriteText(P() / "3DObjects/1/object/StickerData.json", engine::json::ToJson(data));
    auto read = store->loadStickerData(1);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->orientation, engine::Vector3(10, 20, 0));
    // The test sets no version, so the 1 has to come from the type or from the reading.
    EXPECT_EQ(read->stiackerDataVersion, 1);

    WriteText(P() / "3DObjects/2/object/StickerData.json", "not json");
    std::string error;
    EXPECT_FALSE(store->loadStickerData(2, &error));
    EXPECT_FALSE(error.empty());
    // The error string still holds the text about the malformed file, so finding "not found" below
    // also shows that this call wrote its own message.
    EXPECT_FALSE(store->loadTmpMaskStickerData(0, &error));
    EXPECT_NE(error.find("not found"), std::string::npos) << "the caller must know the file exists";

    // An object without a rotationFix.json reads as zero rotation, not as an error.
    EXPECT_EQ(store->GetRotationFix(3).ToVector3(), engine::Vector3());
    ASSERT_TRUE(store->SaveRotationFix({0, 90, 0}, 3));
    EXPECT_EQ(engine::files::ReadTextFile(P() / "3DObjects/3/rotationFix.json").value_or(""),
              R"({"x":0.0,"y":90.0,"z":0.0})");
    EXPECT_EQ(store->GetRotationFix(3).ToVector3(), engine::Vector3(0, 90, 0));

    WriteText(P() / "3DObjects/3/preview.png", "p");
    WriteText(P() / "3DObjects/3/object/StickerData.json", "{}");
    // The StickerData.json marker goes with the object folder, so the id no longer counts as
    // stored. The rotation fix lies one level up and would apply again if the object came back.
    ASSERT_TRUE(store->DeleteObjectById(3));
    EXPECT_FALSE(fs::exists(P() / "3DObjects/3/object"));
    EXPECT_TRUE(fs::exists(P() / "3DObjects/3/preview.png"));
    EXPECT_TRUE(fs::exists(P() / "3DObjects/3/rotationFix.json"));
}

TEST_F(StoreTest, PreviewsAreSquaredToAPowerOfTwoWhenNearlySquare) {
    // The out sizes are those of the texture after the call, which resizes it in place. 1000x1020
    // is near enough to square and goes to 1024; 1000x1100 is not and is saved unchanged. 700 goes
    // to 512, which is 188 away, not to 1024, which is 324 away. 512x512 needs no change, so it is
    // written only when forced.
    struct Case {
        int width, height;
        bool force;
        bool written;
        int outWidth, outHeight;
    } cases[] = {
        {1000, 1020, false, true, 1024, 1024}, {1000, 1100, false, true, 1000, 1100},
        {512, 512, false, false, 512, 512},    {512, 512, true, true, 512, 512},
        {700, 700, false, true, 512, 512},     {255, 256, false, true, 256, 256},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto& texture = engine::AssetStore::Create<engine::Texture2D>(c.width, c.height);
        // The counter gives each case its own file; otherwise the 512x512 case that must write
        // nothing would find the file of an earlier one.
        const fs::path path = root() / ("preview" + std::to_string(n++) + ".png");
        EXPECT_TRUE(Object3DLoadingTool::CheckTextureAndSave(texture, path, c.force));
        EXPECT_EQ(fs::exists(path), c.written);
        EXPECT_EQ(texture.width(), c.outWidth);
        EXPECT_EQ(texture.height(), c.outHeight);
        if (c.written) {
            auto decoded = engine::DecodeImage(engine::files::ReadFile(path).value());
            EXPECT_EQ(decoded.width, c.outWidth);
        }
        engine::Object::DestroyImmediate(&texture);
    }
    EXPECT_TRUE(Object3DLoadingTool::IsPowerOfTwo(1));
    // Zero deserves its own check because the common bit test, n & (n - 1) == 0, accepts it.
    EXPECT_FALSE(Object3DLoadingTool::IsPowerOfTwo(0));
    EXPECT_FALSE(Object3DLoadingTool::IsPowerOfTwo(768));
    EXPECT_TRUE(Object3DLoadingTool::CanBeSquare(1000, 1020));
    EXPECT_FALSE(Object3DLoadingTool::CanBeSquare(1000, 1100));
}

TEST_F(StoreTest, ACachedCoverIsReadAndStaleOnesBeforeItAreRemoved) {
    const fs::path folder = root() / "cache/Albums/5";
    // Only b-current is 8x8, so the width check below tells which file was read.
    WriteText(folder / "a-old.png", backend_testing::PngBytes(4, 4));
    WriteText(folder / "b-current.png", backend_testing::PngBytes(8, 8));
    WriteText(folder / "c-later.png", backend_testing::PngBytes(4, 4));
    Cover cover;
    cover.id = "b-current";
    cover.image.url = "https://cdn.example.org/cover.png";
    engine::Texture2D* got = nullptr;
    int calls = 0;
    // Success and error both raise calls, so a count of 1 means exactly one of them ran, and got
    // tells which. No frame is stepped in between: a cached cover must be answered before the call
    // returns.
    store->GetAlbumCover(
        5, cover, [&](engine::Texture2D* t) { got = t, ++calls; }, nullptr,
        [&](const std::string&) { ++calls; });
    ASSERT_EQ(calls, 1);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->width(), 8);
    engine::Object::DestroyImmediate(got);
    EXPECT_EQ(backend_testing::Tree(folder).size(), 2u);
    EXPECT_FALSE(fs::exists(folder / "a-old.png"));
    EXPECT_TRUE(fs::exists(folder / "c-later.png"));

    // No cover image at all: success without a texture.
    Cover none;
    // got still holds the address of the destroyed texture here, so the null check at the end
    // proves that the callback ran and passed null.
    calls = 0;
    store->GetAlbumCover(
        5, none, [&](engine::Texture2D* t) { got = t, ++calls; }, nullptr, nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, nullptr);
}

TEST_F(StoreTest, TheRestPoseClipCoversEveryPartAndPutsThemBack) {
    auto& rootObject = engine::GameObject::Create("Model");
    auto& arm = engine::GameObject::Create("Arm", &rootObject.transform());
    auto& hand = engine::GameObject::Create("Hand", &arm.transform());
    hand.SetActive(false);
    arm.transform().SetLocalPosition({1, 2, 3});
    arm.transform().SetLocalEulerAngles({0, 45, 0});
    hand.transform().SetLocalScale({2, 2, 2});

    engine::AnimationClip& clip = Object3DLoadingTool::GenerateClipFromState(rootObject.transform());
    EXPECT_EQ(clip.name(), "dState");
    EXPECT_TRUE(clip.legacy);
    // The clip finds its targets by names joined with slashes from the root, and the empty path
    // means the root itself.
    for (const char* path : {"", "Arm", "Arm/Hand"})
        for (const char* property : {"localPosition.x", "localEulerAngles.y", "localScale.z"})
            EXPECT_NE(clip.GetCurve(path, property), nullptr) << path << " " << property;

    // Moves the parts away from the recorded pose first; without this the checks below would pass
    // even if sampling did nothing.
    arm.transform().SetLocalPosition({0, 0, 0});
    arm.transform().SetLocalEulerAngles({0, 0, 0});
    hand.transform().SetLocalScale({1, 1, 1});
    clip.SampleAnimation(rootObject, 0);
    EXPECT_NEAR(arm.transform().localPosition().y, 2, 1e-5);
    EXPECT_NEAR(arm.transform().localEulerAngles().y, 45, 1e-3);
    EXPECT_NEAR(hand.transform().localScale().x, 2, 1e-5) << "the inactive child too";
    engine::Object::DestroyImmediate(&clip);
}

TEST_F(StoreTest, BoundsEncloseTheRenderersInWorldSpace) {
    auto& empty = engine::GameObject::Create("Empty");
    empty.transform().SetPosition({3, 4, 5});
    // Without a renderer the result is a box of zero size at the object's own position, not at the
    // world origin.
    engine::Bounds none = Object3DLoadingTool::GetObjectBounds(empty.transform());
    EXPECT_EQ(none.center, engine::Vector3(3, 4, 5));
    EXPECT_EQ(none.size(), engine::Vector3());

    auto& mesh = engine::AssetStore::Create<engine::Mesh>();
    mesh.SetBounds(engine::Bounds({0, 0, 0}, {1, 1, 1}));
    auto& model = engine::GameObject::Create("Model");
    auto& part = engine::GameObject::Create("Part", &model.transform());
    part.transform().SetLocalPosition({10, 0, 0});
    part.transform().SetLocalScale({2, 2, 2});
    part.AddComponent<engine::MeshFilter>().sharedMesh = &mesh;
    part.AddComponent<engine::MeshRenderer>();
    engine::Bounds box = Object3DLoadingTool::GetObjectBounds(model.transform());
    // The part is a unit cube scaled by 2 around x = 10, so it spans 9 to 11. The minimum is still
    // 0 because the box also takes in the model's own position at the origin; y and z run from -1
    // to 1.
    EXPECT_EQ(box.min(), engine::Vector3(0, -1, -1));
    EXPECT_EQ(box.max(), engine::Vector3(11, 1, 1));
    // An inactive part is left out of the bounds, although the rest-pose clip above includes
    // inactive children.
    part.SetActive(false);
    EXPECT_EQ(Object3DLoadingTool::GetObjectBounds(model.transform()).size(), engine::Vector3());
    engine::Object::DestroyImmediate(&mesh);
}

}  // namespace
