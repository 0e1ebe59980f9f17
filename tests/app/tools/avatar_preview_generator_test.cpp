// Preset and hairstyle previews: a small editable head with one blendshape, hair models from the
// content store or an input folder, and the preview camera's picture.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "avatars/builder/face_builder_controller.h"
#include "avatars/builder/face_options.h"
#include "avatars/builder/head_weights.h"
#include "avatars/head/avatar_face_builder_controller.h"
#include "avatars/head/virtual_bones.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "support/engine_fixture.h"
#include "support/gltf_samples.h"
#include "support/step_until.h"
#include "tools/avatars/avatar_preview_generator.h"
#include "tools/avatars/preview_hair_spawner.h"

namespace {
namespace fs = std::filesystem;
namespace av = Velmorant::Avatars;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Fixture that builds one scene per test: the face controller, the hair spawner and a camera
// drawing into a texture. A test may call Run several times, and those runs share the three
// pointers, so face and hair state carries over from one run to the next.
class AvatarPreviewGeneratorTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        auto& host = engine::GameObject::Create("Previews");
        faces = &host.AddComponent<av::FaceBuilderController>();
        spawner = &host.AddComponent<PreviewHairSpawner>();
        faces->materialPreset = &engine::AssetStore::Create<engine::Material>("Standard");
        // The controller gets its heads through this callback, so each call builds new objects and
        // points the spawner at the newest head.
        faces->makeHead = [this] { return MakeHead(); };
        auto& camera = engine::GameObject::Create("PreviewCamera").AddComponent<engine::Camera>();
        // Width and height differ so that a picture with swapped sides shows up: the tests expect
        // height 48 in one place and width 32 in another.
        picture = &engine::AssetStore::Create<engine::RenderTexture>(32, 48, 24);
        camera.targetTexture = picture;
    }

    // A head whose face has the one blendshape "jaw".
    av::FaceBuilderController::Head MakeHead() {
        auto& head = engine::GameObject::Create("EditableHead");
        auto& bone = engine::GameObject::Create("Head", &head.transform()).transform();
        auto& mesh = engine::AssetStore::Create<engine::Mesh>("Face");
        mesh.SetVertices({{0, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}});
        mesh.SetTriangles({0, 1, 2});
        // All three vertices hang fully on bone 0, which is why one bindpose and a one-entry bones
        // list are enough.
        mesh.SetBoneWeights(std::vector<engine::BoneWeight>(3, engine::BoneWeight{.weight0 = 1}));
        mesh.SetBindposes({engine::Matrix4x4::identity});
        // One delta per vertex is needed, and here the first vertex alone moves. The frame weight
        // of 100 makes the scale a percentage, so a preset value of 0.5 reads back as 50.
        mesh.AddBlendShapeFrame("jaw", 100, {{0, -0.05f, 0}, {0, 0, 0}, {0, 0, 0}}, std::vector<engine::Vector3>(3));
        auto& face = engine::GameObject::Create("BaseFace", &head.transform()).AddComponent<engine::SkinnedMeshRenderer>();
        face.sharedMesh = &mesh;
        face.bones = {&bone};
        auto& controller = head.AddComponent<av::AvatarFaceBuilderController>();
        controller.face = &head.transform();
        controller.headBone = &bone;
        auto& editable = head.AddComponent<av::EditableHead>();
        editable.Bind(&controller);
        // HairOnHead and the parent check look at this head, so it has to follow the head built
        // last.
        spawner->head = &controller;
        return {&head, &editable.weights(), [](engine::Material*) {}};
    }

    // Gives each preset its own jaw value, 0.1, 0.3, 0.5 and so on in list order, so a test can
    // tell from the face which preset was applied last. The new options replace the current
    // configuration as a whole.
    void Presets(std::vector<std::pair<std::string, int>> presets) {
        av::FaceOptions options;
        float value = 0.1f;
        for (const auto& [name, g] : presets) {
            options.Presets.push_back({.name = name, .blendshapes = {"jaw"}, .values = {value}, .g = g});
            value += 0.2f;
        }
        av::ConfigLoader::SetCurrentConfig(std::move(options));
    }

    // The preset's texture set is on the device (empty: no texture slot filled).
    static void TextureSet(const fs::path& persistent, const std::string& name) {
        // The folder name is passed in lower case by the tests although the preset is called "Oval
        // Face"; the written pictures use the lower-case form too.
        fs::create_directories(persistent / "PresetTextures" / name);
    }

    // Writes a small box model under the numeric id that the tool looks up in the content store.
    // The ids follow the preset's g: 100 for 0, 200 for 1 and 300 for 2.
    void StoredHair(int64_t id) {
        testing_support::gltf_samples::WriteBox(persistent() / "Avatars" / "Hair" / std::to_string(id) / "object", "hair",
                                                {0.2f, 0.1f, 0.2f}, 0);
    }

    TOOL_avatarPreviewGenerator& Run(PreviewType type, const fs::path& save, const fs::path& hairIn = {}) {
        auto& go = engine::GameObject::Create("Generator");
        // The object stays inactive while the fields are filled in, and activating it starts the
        // tool. Setting a field after SetActive(true) could come too late for the run.
        go.SetActive(false);
        auto& tool = go.AddComponent<TOOL_avatarPreviewGenerator>();
        tool.faceBuilderController = faces;
        tool.accSpawner = spawner;
        tool.saveFolder = save;
        tool.hairInputFolder = hairIn;
        tool.cameraRenderTexture = picture;
        tool.maleHairColor = {0.1f, 0.1f, 0.1f, 1};
        tool.femaleHairColor = {0.6f, 0.3f, 0.1f, 1};
        tool.theyHairColor = {0.2f, 0.4f, 0.8f, 1};
        tool.defaultColor = {0.5f, 0.5f, 0.5f, 1};
        tool.pType = type;
        go.SetActive(true);
        // EXPECT is used because ASSERT needs a function returning void, and this one returns the
        // tool. After a timeout the caller therefore still gets the tool, with the failure already
        // recorded.
        EXPECT_TRUE(testing_support::StepUntil(eng(), [&] { return tool.done(); }));
        return tool;
    }

    // Counts zero both when no head has been made yet and when the head has no virtual bones, so
    // callers need no checks of their own.
    size_t HairOnHead() const {
        auto* bones = spawner->head ? spawner->head->GetVirtualBones() : nullptr;
        return bones ? bones->spawnedAcc.size() : 0;
    }

    av::FaceBuilderController* faces = nullptr;
    PreviewHairSpawner* spawner = nullptr;
    engine::RenderTexture* picture = nullptr;
};

engine::DecodedImage Picture(const fs::path& file) {
    // A file that cannot be read gives an empty image, so a missing picture fails the caller's
    // size check instead of dereferencing an empty optional.
    const auto bytes = engine::files::ReadFile(file);
    return bytes ? engine::DecodeImage(*bytes) : engine::DecodedImage{};
}

TEST_F(AvatarPreviewGeneratorTest, PresetPreviewsShowEachPresetWithItsGendersHair) {
    // Jaw values become 0.1, 0.3 and 0.5. The middle preset has an unknown g of 7 and must be
    // passed over without ending the batch, so the third one is still pictured.
    Presets({{"Oval Face", 1}, {"Odd", 7}, {"Sol", 2}});
    TextureSet(persistent(), "oval face");
    TextureSet(persistent(), "sol");
    // Hair is stored for g 1 and 2 and for nothing else, as no remaining preset asks for 100.
    StoredHair(200);
    StoredHair(300);
    const fs::path save = root() / "presets";
    engine::LogCapture log;
    auto& tool = Run(PreviewType::headShape, save);
    ASSERT_FALSE(tool.failed()) << tool.error();
    // ElementsAre also checks the order and that nothing else was written, so the skipped preset
    // must leave no entry.
    EXPECT_THAT(tool.written(), ElementsAre(save / "oval face.png", save / "sol.png"));
    EXPECT_EQ(Picture(save / "oval face.png").height, 48);
    EXPECT_TRUE(log.Contains("preset \"Odd\": gender 7 is not 0, 1 or 2; skipped"));
    EXPECT_FALSE(tool.processing);
    // The last preset's face (jaw 0.5 of the third) with the last gender's hair, one hairstyle at a time.
    EXPECT_FLOAT_EQ(faces->GetCurrentFace()->GetBSValue("jaw"), 50);
    // Two presets were pictured with different hair, so a count of 1 shows that the second
    // hairstyle replaced the first.
    EXPECT_EQ(HairOnHead(), 1u);
    ASSERT_NE(spawner->hair(), nullptr);
    EXPECT_EQ(spawner->hair()->transform().parent(), &spawner->head->transform());
    EXPECT_EQ(spawner->currentColor, tool.theyHairColor);
}

TEST_F(AvatarPreviewGeneratorTest, APresetThatCannotBePicturedEndsTheBatch) {
    struct Case {
        std::string preset;
        int g;
        std::string error;
    };
    // Each row isolates one cause. "Oren" has its texture folder, so the lack of hair 100 is what
    // stops it; "a/b" asks for hair 200, which is stored, so the slash in its name is what stops
    // it.
    const Case cases[] = {
        {"Oren", 0, "no hairstyle 100 in the content store"},  // 100 is not stored
        {"a/b", 1, "not a file name"},
    };
    StoredHair(200);
    for (const auto& c : cases) {
        // "Later" has textures and stored hair and could be pictured, so an empty output folder
        // proves that the batch stopped before reaching it.
        Presets({{c.preset, c.g}, {"Later", 1}});
        TextureSet(persistent(), "oren");
        TextureSet(persistent(), "later");
        auto& tool = Run(PreviewType::headShape, root() / "failing");
        EXPECT_TRUE(tool.failed()) << c.preset;
        EXPECT_THAT(tool.error(), HasSubstr(c.error));
        // After a failure processing stays true, unlike after a finished batch, where it is false.
        EXPECT_TRUE(tool.processing) << "stopped at " << c.preset;
        EXPECT_TRUE(engine::files::ListFiles(root() / "failing").empty()) << "nothing after it";
    }
}

TEST_F(AvatarPreviewGeneratorTest, HairstylePreviewsWriteAPictureAndAPackageOnceEach) {
    const fs::path in = root() / "hair", save = root() / "packages";
    // The two boxes have different sizes, so their bytes differ and a package holding the wrong
    // model would be noticed.
    const auto bob = testing_support::gltf_samples::BoxWriter({0.2f, 0.1f, 0.2f}, 0, {}, "").Glb();
    const auto curl = testing_support::gltf_samples::BoxWriter({0.1f, 0.2f, 0.1f}, 0, {}, "").Glb();
    ASSERT_TRUE(engine::files::CreateFolders(in));
    ASSERT_TRUE(engine::files::WriteFileAtomic(in / "bob.glb", bob));
    ASSERT_TRUE(engine::files::WriteFileAtomic(in / "curl.glb", curl));
    // Must be ignored: it appears neither among the written files nor as an error.
    ASSERT_TRUE(engine::files::WriteFileAtomic(in / "notes.txt", std::string_view("not a model")));

    auto& tool = Run(PreviewType::hairstyle, save, in);
    ASSERT_FALSE(tool.failed()) << tool.error();
    // For each model the picture comes before the package, and bob is finished before curl begins.
    // The run into the same folder below depends on this order.
    EXPECT_THAT(tool.written(),
                ElementsAre(save / "previews" / "bob" / "preview.png", save / "objects" / "bob" / "object" / "bob.glb",
                            save / "previews" / "curl" / "preview.png", save / "objects" / "curl" / "object" / "curl.glb"));
    // The package has to be a byte-for-byte copy of the input model.
    EXPECT_EQ(engine::files::ReadFile(save / "objects" / "curl" / "object" / "curl.glb"), curl);
    EXPECT_EQ(Picture(save / "previews" / "bob" / "preview.png").width, 32);
    EXPECT_TRUE(faces->HasFace()) << "on a fresh custom face";
    EXPECT_EQ(HairOnHead(), 1u);
    // Hairstyle previews use the default colour, not one of the three colours that belong to
    // presets.
    EXPECT_EQ(spawner->currentColor, tool.defaultColor);

    // Into the same folder: the picture is taken again, the package is not overwritten.
    auto& again = Run(PreviewType::hairstyle, save, in);
    EXPECT_TRUE(again.failed());
    EXPECT_THAT(again.error(), HasSubstr("bob.glb is there already"));
    // The run stops at bob's existing package, so its retaken picture is the single entry and curl
    // is not reached.
    EXPECT_THAT(again.written(), ElementsAre(save / "previews" / "bob" / "preview.png"));

    // A model that does not load ends the batch naming it.
    const fs::path broken = root() / "broken";
    ASSERT_TRUE(engine::files::CreateFolders(broken));
    ASSERT_TRUE(engine::files::WriteFileAtomic(broken / "frizz.glb", std::string_view("not a model")));
    auto& failing = Run(PreviewType::hairstyle, root() / "other", broken);
    EXPECT_TRUE(failing.failed());
    EXPECT_THAT(failing.error(), HasSubstr("frizz"));
    // The failed model must not leave a package behind.
    EXPECT_FALSE(engine::files::Exists(root() / "other" / "objects" / "frizz" / "object" / "frizz.glb"));

    // The morph kind starts nothing.
    auto& morph = Run(PreviewType::morph, root() / "morphs", in);
    // The input folder still holds two good models, so the empty result comes from the kind and
    // not from a lack of input. The tool must still report done, or Run would record a failure.
    EXPECT_FALSE(morph.failed());
    EXPECT_TRUE(morph.written().empty());
}

}  // namespace
