// The head builder's save over a stand-in head: the head folder, its archive and preview, the
// morph lists by preset kind, and what a failing step or a second save action leaves.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "avatars/builder/avatar_builder.h"
#include "avatars/builder/builder_camera.h"
#include "avatars/builder/face_builder_controller.h"
#include "avatars/builder/face_builder_shader.h"
#include "avatars/builder/face_options.h"
#include "avatars/builder/hair_accessories_spawner.h"
#include "avatars/builder/head_colour_controllers.h"
#include "avatars/formats/head_streams.h"
#include "engine/archive/zip_archive.h"
#include "engine/core/game_object.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/text.h"
#include "support/engine_fixture.h"
#include "support/avatar_hair_samples.h"
#include "support/fake_face.h"
#include "support/head_builder_samples.h"
#include "ui/popups/error_message_controller.h"

namespace {
namespace fs = std::filesystem;
using namespace Velmorant::Avatars;
using engine::GameObject;
using testing_support::FakeFace;

// Every test starts with the builder open on a head whose three blendshapes stand at nose_long 40,
// nose_wide untouched and lips_full 75. The saved configuration is compared with exactly these
// numbers, so a change in SetUp also changes the expected lists in the tests.
class HeadBuilderSaveTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ConfigLoader::SetCurrentConfig(testing_support::SampleFaceOptions());
        RegisterFaceBuilderShaders();
        auto& host = GameObject::Create("Host");
        faces = &host.AddComponent<FaceBuilderController>();
        // Runs on every CreateFace. Assigning to the fixture's `face` destroys the FakeFace of the
        // head before, so a pointer to the old one must not be used after another CreateFace. The
        // Head only borrows the pointer; the fixture has to outlive it. The weights set at the end
        // of SetUp belong to the first head alone.
        faces->makeHead = [this] {
            face = std::make_unique<FakeFace>(std::vector<std::string>{"nose_long", "nose_wide", "lips_full"});
            return FaceBuilderController::Head{&GameObject::Create("Head"), face.get(), nullptr};
        };
        builder = &host.AddComponent<AvatarBuilder>();
        builder->faceBuilderController = faces;
        builder->loadingPanel = &GameObject::Create("LoadingPanel");
        // Hidden from the start, so that an active panel later in a test can only be the save's
        // doing.
        builder->loadingPanel->SetActive(false);
        builder->emcConnectionError = &Message("ConnectionError");
        builder->emcUploadStarted = &Message("UploadStarted");

        // The builder camera: a pivot with the camera on it, looking at a plain background.
        auto& pivot = GameObject::Create("Pivot");
        auto& camera = GameObject::Create("HeadBuilderCamera", &pivot.transform());
        camera.AddComponent<engine::Camera>().backgroundColor = {0.2f, 0.4f, 0.6f, 1};
        auto& controller = host.AddComponent<AvatarFaceBuilderCameraController>();
        controller.Cam = &camera.transform();
        controller.cameraPivot = &pivot.transform();
        builder->cameraController = &controller;

        builder->OpenAvatarBuilder();
        faces->CreateFace();
        // nose_wide is left alone on purpose: the 0 it gives in the middle of the saved list shows
        // that untouched shapes keep their place instead of being skipped.
        face->SetBSValues("nose_long", 40);
        face->SetBSValues("lips_full", 75);
    }

    // The text goes on a child and the message object is switched off last, so activeSelf on it
    // tells whether the builder has shown the message since.
    ErrorMessageController& Message(const char* name) {
        auto& go = GameObject::Create(name);
        auto& message = go.AddComponent<ErrorMessageController>();
        message.message = &GameObject::Create("Text", &go.transform()).AddComponent<engine::Text>();
        go.SetActive(false);
        return message;
    }

    // The save form's action, as the form runs it, and the 0.6 s wait.
    void SaveFromTheForm() {
        builder->ShowSavePanel();
        builder->SaveFaceWithDelay();
        // One second outlasts the 0.6 s wait, so the save has finished, or failed, when this
        // returns.
        Seconds(1);
    }

    // Looks only at the top level of the cache folder, and directory_iterator gives no fixed
    // order. Callers therefore compare the count first and use zips[0] only when there is a single
    // archive.
    std::vector<fs::path> Archives() const {
        std::vector<fs::path> zips;
        for (const auto& e : fs::directory_iterator(engine::Paths::temporaryCachePath()))
            if (e.path().extension() == ".zip") zips.push_back(e.path());
        return zips;
    }

    fs::path CurrentFace() const { return persistent() / "CurrentFace"; }

    FaceBuilderController* faces = nullptr;
    AvatarBuilder* builder = nullptr;
    std::unique_ptr<FakeFace> face;
};

TEST_F(HeadBuilderSaveTest, TheHeadFolderItsArchiveAndPreview) {
    // The eyes' colour as its controller has it.
    auto& eyesObject = GameObject::Create("EyesColour");
    // The object is inactive while the component is added and its colour set, so the switch to
    // active happens with defaultColor already in place.
    eyesObject.SetActive(false);
    eyesObject.AddComponent<AvatarEyesColorController>().defaultColor = {0.2f, 0.4f, 1, 1};
    eyesObject.SetActive(true);
    SaveFromTheForm();
    EXPECT_FALSE(builder->isOpen()) << "a save closes the builder";
    EXPECT_FALSE(builder->loadingPanel->activeSelf());
    EXPECT_EQ(builder->emcUploadStarted->message->text(), "\"\" Upload started.");

    // The archive holds the object folder, never the preview.
    const auto zips = Archives();
    ASSERT_EQ(zips.size(), 1u);
    std::vector<std::string> entries;
    // Folder entries end in a slash and are dropped, so the comparison holds whether or not the
    // archive lists its folders.
    for (const auto& entry : engine::ZipArchive::ListEntries(zips[0]).entries)
        if (!entry.name.empty() && entry.name.back() != '/') entries.push_back(entry.name);
    // The order of entries in the archive is not part of the check; sorting makes the list
    // comparable with the alphabetical one.
    std::sort(entries.begin(), entries.end());
    // The whole list is compared, so an extra file such as the preview fails the test just as a
    // missing map does.
    EXPECT_EQ(entries, (std::vector<std::string>{"object/ao.png", "object/diffuse.png", "object/emissive.png",
                                                 "object/head.vlhcfg", "object/metallic.png", "object/normal.png",
                                                 "object/specular.png"}));
    for (const char* file : kFaceBakeFiles) {
        const auto bytes = engine::files::ReadFile(CurrentFace() / "object" / file);
        // Stops the test here on a missing file, since the next line dereferences the optional.
        ASSERT_TRUE(bytes) << file;
        const auto image = engine::DecodeImage(*bytes);
        EXPECT_TRUE(image.ok && image.width == 1024 && image.height == 1024) << file;
    }
    const auto preview = engine::files::ReadFile(CurrentFace() / "preview.png");
    ASSERT_TRUE(preview) << "the preview beside the archive's folder";
    const auto picture = engine::DecodeImage(*preview);
    EXPECT_TRUE(picture.ok && picture.width == 1024 && picture.height == 1024);

    const auto config = AvatarHeadConfig::LoadConfig(CurrentFace() / "object" / "head.vlhcfg");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->version, 1);
    EXPECT_EQ(config->meshVersion, 54);
    // The values follow the order in which the shapes were named when the face was made: nose_long
    // 40, nose_wide 0, lips_full 75.
    EXPECT_EQ(config->faceBlendshapeValues, (std::vector<float>{40, 0, 75}));
    EXPECT_EQ(config->morphUsed, std::vector<int64_t>{});
    EXPECT_EQ(config->morphValues, std::vector<float>{});
    // This test makes no ARFaceAccessoriesSpawner, so hair and accessory are saved as -1 and the
    // hair colour as black.
    EXPECT_EQ(config->hairID, -1);
    EXPECT_EQ(config->accesoriesID, -1);
    EXPECT_EQ(config->hairColor, "000000");
    // From the default colour set above: 0.2 * 255 = 51 = 33, 0.4 * 255 = 102 = 66 and 1 gives FF,
    // in hexadecimal and without a leading #.
    EXPECT_EQ(config->eyesColor, "3366FF");
    EXPECT_EQ(config->skinColor.size(), 6u);
}

// The morph lists by preset kind and blended morph.
TEST_F(HeadBuilderSaveTest, MorphListsFollowThePresetAndTheBlendedMorph) {
    // `used` and `values` run in parallel: the weight at an index belongs to the morph id at the
    // same index.
    struct Case {
        const char* name;
        bool presetIsMorph;
        int64_t preset, morph;
        float morphVal;
        std::vector<int64_t> used;
        std::vector<float> values;
    };
    // A morph of -1 means none is blended. A morph preset takes what the blended morph leaves: 1 -
    // 0.25 = 0.75 for id 4 beside 0.25 for id 6, or the full 1 when alone. A regular preset is
    // never listed, so only id 6 remains in the last case. Quarters are exact in binary, which
    // lets the floats be compared for equality.
    const Case cases[] = {
        {"regular preset, no morph", false, 1, -1, 0, {}, {}},
        {"morph preset alone", true, 4, -1, 0, {4}, {1}},
        {"morph preset with a morph", true, 4, 6, 0.25f, {4, 6}, {0.75f, 0.25f}},
        {"regular preset with a morph", false, 1, 6, 0.25f, {6}, {0.25f}},
    };
    for (const Case& c : cases) {
        // This is a reference to the shared configuration, not a copy, so the assignments below
        // reach the builder. All four fields are written in each round, so nothing is carried over
        // from the case before.
        FaceConfig& config = FaceBuilderController::currentConfig();
        config.presetIsMorph = c.presetIsMorph;
        config.preset = c.preset;
        config.morph = c.morph;
        config.morphVal = c.morphVal;
        std::string error;
        // Calls the save directly, without the form's wait, so the result and the reason for a
        // failure come back at once.
        ASSERT_TRUE(builder->SaveFace(&error)) << c.name << ": " << error;
        // Every round writes to the same CurrentFace folder, so the file has to be read before the
        // next case saves over it.
        const auto saved = AvatarHeadConfig::LoadConfig(CurrentFace() / "object" / "head.vlhcfg");
        ASSERT_TRUE(saved) << c.name;
        EXPECT_EQ(saved->morphUsed, c.used) << c.name;
        EXPECT_EQ(saved->morphValues, c.values) << c.name;
        // The save has closed the builder, and a save without a head is refused, so the next case
        // needs both a reopened builder and a new head.
        builder->OpenAvatarBuilder();
        faces->CreateFace();
    }
    EXPECT_EQ(Archives().size(), 4u) << "each save its own archive; the earlier ones are left";
}

// A failing step (the archive cannot be written) hides the loading panel, says why and keeps the
// builder open; a second save action while one is pending is ignored.
TEST_F(HeadBuilderSaveTest, AFailingStepKeepsTheBuilderOpenAndAPendingSaveIgnoresMore) {
    const fs::path cache = engine::Paths::temporaryCachePath();
    // Puts a plain file where the cache folder belongs, so no archive can be created below that
    // path. The folder has to go first, or the file could not take its name.
    fs::remove_all(cache);
    ASSERT_TRUE(engine::files::WriteFileAtomic(cache, std::string("not a folder")));
    builder->ShowSavePanel();
    builder->SaveFaceWithDelay();
    // Checked before time moves on: the loading panel shows from the moment of the action, not
    // from the end of the wait.
    EXPECT_TRUE(builder->loadingPanel->activeSelf());
    Seconds(1);
    EXPECT_TRUE(builder->isOpen());
    EXPECT_TRUE(faces->HasFace()) << "the head is kept for another try";
    EXPECT_FALSE(builder->loadingPanel->activeSelf());
    EXPECT_TRUE(builder->emcConnectionError->gameObject().activeSelf());
    // Only the opening words are fixed; the reason after them depends on the step that failed.
    EXPECT_THAT(builder->emcConnectionError->message->text(), ::testing::HasSubstr("The head could not be saved: "));
    EXPECT_FALSE(builder->emcUploadStarted->gameObject().activeSelf());

    // The cache back: two save actions in a row make one save.
    fs::remove(cache);
    fs::create_directories(cache);
    // No reopening and no new head here: this second try works on what the failed save left
    // behind.
    builder->SaveFaceWithDelay();
    // 0.3 s is inside the 0.6 s wait, so the next call meets a pending save. The full second after
    // it would also cover a wait started anew at 0.3 s, which would end at 0.9 s.
    Seconds(0.3);
    builder->SaveFaceWithDelay();
    Seconds(1);
    EXPECT_FALSE(builder->isOpen());
    EXPECT_EQ(Archives().size(), 1u);

    // Without a head the save stops and says so.
    builder->OpenAvatarBuilder();
    std::string error;
    EXPECT_FALSE(builder->SaveFace(&error));
    EXPECT_EQ(error, "there is no head");
}

// The hair panel's choice: the stored style goes along, the configuration names it, its colour and
// the morph whose accessory is on; closing starts the next head with default hair.
TEST_F(HeadBuilderSaveTest, TheHairPanelsChoiceGoesAlongAndClosingResetsIt) {
    namespace hair = testing_support::avatar_hair;
    std::string error;
    // The style has to be on disk under the id that the spawner names below, because the archive
    // is expected to contain its model.
    ASSERT_TRUE(hair::StoreHairstyle(persistent() / "Avatars", hair::kPackHair[0], &error)) << error;
    auto& hairHost = GameObject::Create("Hair");
    auto& spawner = hairHost.AddComponent<ARFaceAccessoriesSpawner>();
    // A single default that differs from the chosen colour, so the last check can tell a reset
    // from a colour left as it was.
    spawner.defaultHairColors = {{0.1f, 0.1f, 0.1f, 1}};
    spawner.currentHairID = hair::kPackHair[0];
    spawner.currentColor = engine::Color::FromHex("#A8442A").value();
    spawner.currentMorphAccessoriesID = 2;
    SaveFromTheForm();
    const auto config = AvatarHeadConfig::LoadConfig(CurrentFace() / "object" / "head.vlhcfg");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->hairID, hair::kPackHair[0]);
    EXPECT_EQ(config->accesoriesID, 2);
    // The same six digits as the chosen colour: it survives the way from hex to floats and back.
    EXPECT_EQ(config->hairColor, "A8442A");
    const auto zips = Archives();
    ASSERT_EQ(zips.size(), 1u);
    std::vector<std::string> entries;
    for (const auto& entry : engine::ZipArchive::ListEntries(zips[0]).entries) entries.push_back(entry.name);
    EXPECT_THAT(entries, ::testing::Contains("Hair/object/hair.glb"));
    // The file read above still holds the choice while the spawner is already back to -1, so the
    // configuration must be written before closing resets the hair.
    EXPECT_EQ(spawner.currentHairID, -1);
    EXPECT_EQ(spawner.currentMorphAccessoriesID, -1);
    EXPECT_EQ(spawner.currentColor, spawner.defaultHairColors.front());
}

}  // namespace
