// The head builder from the side panel: the packs fetched from the loopback storage, "She" and the
// preset named with a blank dressed in its downloaded texture, a base form and a nose shape, an
// advanced slider dragged, undone and redone pixel for pixel, and the exit question back to the
// camera; a second opening fetches no pack and starts with nothing to undo.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/e2e/e2e_support.h"
#include "app/e2e/picture_checks.h"
#include "avatars/formats/head_streams.h"
#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "engine/archive/zip_archive.h"
#include "engine/core/asset.h"
#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "support/avatar_compose_samples.h"
#include "support/temp_folder.h"

namespace {
namespace fs = std::filesystem;
namespace compose = testing_support::avatar_compose;
using ::testing::HasSubstr;

std::string Png(engine::Color color, int side = 8) {
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) texture.SetPixel(x, y, color);
    texture.Apply();
    const auto bytes = engine::EncodeToPNG(texture);
    engine::Object::DestroyImmediate(&texture);
    return std::string(bytes.begin(), bytes.end());
}

void PutPack(devservice::DevService& service, const fs::path& scratch, const std::string& name,
             const std::vector<std::pair<std::string, std::string>>& files) {
    const fs::path folder = scratch / ("pack-" + name);
    for (const auto& [file, bytes] : files) {
        fs::create_directories((folder / file).parent_path());
        ASSERT_TRUE(
            engine::files::WriteFileAtomic(folder / file, std::vector<uint8_t>(bytes.begin(), bytes.end())));
    }
    const fs::path zip = scratch / name;
    ASSERT_TRUE(engine::ZipArchive::PackFolder(folder, zip));
    const auto bytes = engine::files::ReadFile(zip);
    ASSERT_TRUE(bytes);
    service.PutBlob("avatars/" + name, std::string(bytes->begin(), bytes->end()), "application/zip");
}

bool SamePixels(const engine::DecodedImage& a, const engine::DecodedImage& b) {
    return a.ok && b.ok && a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

size_t Fetches(const devservice::DevService& service, const std::string& name) {
    size_t n = 0;
    for (const auto& r : service.requests()) n += r.path == "/storage/avatars/" + name;
    return n;
}

// The preset texture's green on the lit face.
bool Green(const uint8_t* p) { return p[1] > p[0] + 40 && p[1] > p[2] + 40; }

class HeadBuilderRoadTest : public e2e::ScreenRoadTest {};

TEST_P(HeadBuilderRoadTest, BuildsAHeadFromAPresetAndStepsThroughItsHistory) {
    const fs::path run = testing_support::MakeTempFolder("head-builder");
    devservice::DevService service;
    service.ServeBlobs("/storage");
    service.PutBlob("avatars/versions.json",
                    R"({"PreviewsVersion": 3, "PresetTexturesVersion": 1, "MorphTexturesVersion": 1})");
    PutPack(service, run / "packs", "previewTextures.zip",
            {{"Presets/mira rose.png", Png({0.9f, 0.5f, 0.6f, 1})}});
    PutPack(service, run / "packs", "Avatars.zip", {{"Bodies/901/object/BodyData.json", "{}"}});
    PutPack(service, run / "packs", "mira+rose.zip",
            {{"mira rose/Face_BaseColor.png", Png({0.2f, 0.8f, 0.25f, 1})}});
    std::string error;
    ASSERT_TRUE(service.Start(&error)) << error;

    const std::string shots = (run / "shots").string() + "/";
    const std::string canvas = "HeadBuilderCanvas/";
    const std::string types = canvas + "TypePanel/Types/";
    const std::string panel = canvas + "FaceBuilderPanel/";
    const std::string slider = panel + "SlidersPanel/Sliders/Nose width";
    const std::string script =
        "wait-seconds 1\nside-panel avatars\nwait-frames 2\n"
        "tap ComplexRecordingPanel/SidePanel/CreateHead\n"
        "wait-for " +
        types +
        "Gender-1 60\nwait-frames 2\ncheck-interface head-builder-types\n"
        "tap " +
        types +
        "Gender-1\nwait-frames 2\ncheck-interface head-builder-presets\n"
        "tap " +
        types + "Preset-1\nwait-for " + panel + "PartsPanel 60\nwait-gone " + canvas +
        "LoadingPanel 60\n"
        "wait-frames 2\nscreenshot-ui HeadBuilderCamera " +
        shots +
        "0-preset.png\ncheck-interface head-builder-parts\n"
        "tap " +
        panel +
        "PartsPanel/Parts/Part-0\nwait-frames 2\ncheck-interface head-builder-options\n"
        "tap " +
        panel + "OptionsPanel/Options/Option-1\ntap " + panel +
        "Back\n"
        "tap " +
        panel + "PartsPanel/Parts/Part-3\ntap " + panel +
        "OptionsPanel/Options/Option-1\nwait-frames 2\n"
        "screenshot HeadBuilderCamera " +
        shots +
        "1-nose.png\n"
        "tap " +
        panel +
        "Advanced\nwait-frames 2\ncheck-interface head-builder-sliders\n"
        "screenshot HeadBuilderCamera " +
        shots +
        "2-before-drag.png\n"
        "drag " +
        slider +
        " 120 0\nwait-frames 2\n"
        "screenshot HeadBuilderCamera " +
        shots +
        "3-dragged.png\n"
        "tap " +
        canvas + "TopBar/Undo\nwait-frames 2\nscreenshot HeadBuilderCamera " + shots +
        "4-undone.png\n"
        "tap " +
        canvas + "TopBar/Redo\nwait-frames 2\nscreenshot HeadBuilderCamera " + shots +
        "5-redone.png\n"
        "tap " +
        canvas +
        "Tabs/Tab-2\nwait-frames 2\ncheck-interface head-builder-morphs\n"
        "tap " +
        canvas +
        "MorphPanel/MorphDone\n"
        "tap " +
        canvas +
        "TopBar/Exit\nwait-frames 2\ncheck-interface head-builder-exit\n"
        "tap " +
        canvas + "ExitQuestion/Box/Yes\nwait-gone " + canvas +
        "TopBar 10\nwait-frames 2\n"
        "screenshot-ui ObjectsCamera " +
        shots +
        "6-camera.png\n"
        "side-panel avatars\nwait-frames 2\ntap ComplexRecordingPanel/SidePanel/CreateHead\n"
        "wait-for " +
        types +
        "Gender-1 60\nwait-frames 2\n"
        "screenshot-ui HeadBuilderCamera " +
        shots + "7-reopened.png\nquit\n";
    const int code = e2e::RunScenario(run, service.baseUrl(), script, screen(), nullptr,
                                      {"--storage", service.Url("/storage/")});
    const std::string log = e2e::Read(run / "ostrel.log");
    // The pictures outlive the run folder, beside the tests, for anyone to look at.
    std::error_code ec;
    const fs::path kept = fs::current_path() / "head-builder-shots" / screen().Arg();
    fs::remove_all(kept, ec);
    fs::create_directories(kept, ec);
    fs::copy(run / "shots", kept, fs::copy_options::recursive, ec);
    fs::copy(run / "interface", kept, fs::copy_options::recursive, ec);
    ASSERT_EQ(code, 0) << log;

    for (const char* name :
         {"head-builder-types", "head-builder-presets", "head-builder-parts", "head-builder-options",
          "head-builder-sliders", "head-builder-morphs", "head-builder-exit"})
        EXPECT_THAT(log, HasSubstr("interface " + std::string(name) + ": passes")) << name;
    // One version check per opening; the packs and the set once.
    EXPECT_EQ(Fetches(service, "versions.json"), 2u);
    EXPECT_EQ(Fetches(service, "previewTextures.zip"), 1u);
    EXPECT_EQ(Fetches(service, "Avatars.zip"), 1u);
    EXPECT_EQ(Fetches(service, "mira+rose.zip"), 1u);
    EXPECT_TRUE(fs::is_directory(run / "persistent" / "PresetTextures" / "mira rose"));

    const auto preset = e2e::LoadPicture(shots + "0-preset.png");
    EXPECT_GT(e2e::SpotOf(preset, [](int, int, const uint8_t* p) { return Green(p); }).count, 200u)
        << "the preset's texture on the head";
    const auto nose = e2e::LoadPicture(shots + "1-nose.png"),
               before = e2e::LoadPicture(shots + "2-before-drag.png");
    const auto dragged = e2e::LoadPicture(shots + "3-dragged.png");
    const auto undone = e2e::LoadPicture(shots + "4-undone.png"),
               redone = e2e::LoadPicture(shots + "5-redone.png");
    EXPECT_TRUE(SamePixels(nose, before));
    EXPECT_FALSE(SamePixels(dragged, before)) << "the drag moves the head";
    EXPECT_TRUE(SamePixels(undone, before)) << "undo restores the head before the drag";
    EXPECT_TRUE(SamePixels(redone, dragged)) << "redo restores the dragged head";
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}

// Signed in, a head made, saved through the form and uploaded: the loopback service sees the
// preview, the archive and the record, the head is stored and gets its tile, it goes on the pack's
// body, and a second opening fetches no pack and has nothing to undo.
TEST_P(HeadBuilderRoadTest, SavesUploadsAndComposesTheHead) {
    const fs::path run = testing_support::MakeTempFolder("head-builder-save");
    devservice::DevService service;
    devservice::ServiceRoutes routes(service);
    service.ServeBlobs("/blobs");
    service.PutBlob("avatars/versions.json",
                    R"({"PreviewsVersion": 3, "PresetTexturesVersion": 1, "MorphTexturesVersion": 1})");
    PutPack(service, run / "packs", "previewTextures.zip",
            {{"Presets/mira rose.png", Png({0.9f, 0.5f, 0.6f, 1})}});
    // The avatars pack carries a headless body, as the store keeps it.
    {
        std::string why;
        ASSERT_TRUE(compose::StoreHeadlessBody(run / "body", &why)) << why;
        const fs::path zip = run / "packs" / "Avatars.zip";
        fs::create_directories(zip.parent_path());
        ASSERT_TRUE(engine::ZipArchive::PackFolder(run / "body" / "Avatars", zip));
        const auto bytes = engine::files::ReadFile(zip);
        ASSERT_TRUE(bytes);
        service.PutBlob("avatars/Avatars.zip", std::string(bytes->begin(), bytes->end()), "application/zip");
    }
    PutPack(service, run / "packs", "mira+rose.zip",
            {{"mira rose/Face_BaseColor.png", Png({0.2f, 0.8f, 0.25f, 1})}});
    std::string error;
    ASSERT_TRUE(service.Start(&error)) << error;

    const fs::path device = run / "device";
    const std::string shots = (run / "shots").string() + "/";
    const std::string canvas = "HeadBuilderCanvas/";
    const std::string types = canvas + "TypePanel/Types/";
    const std::string panel = canvas + "FaceBuilderPanel/";
    const std::string form = canvas + "SaveForm/";
    const std::string body = std::to_string(compose::kHeadlessBody);
    const std::string open = "side-panel avatars\nwait-frames 2\ntap ComplexRecordingPanel/SidePanel/CreateHead\n";
    const std::string script =
        "wait-frames 3\n" + open + "wait-for " + types + "Gender-1 60\n"
        "tap " + types + "Gender-1\nwait-frames 2\ntap " + types + "Preset-1\n"
        "wait-for " + panel + "PartsPanel 60\nwait-gone " + canvas + "LoadingPanel 60\n"
        "tap " + panel + "PartsPanel/Parts/Part-3\ntap " + panel + "OptionsPanel/Options/Option-1\n"
        "tap " + panel + "Advanced\nwait-frames 2\ndrag " + panel + "SlidersPanel/Sliders/Nose width 120 0\n"
        "wait-frames 2\ntap " + canvas + "TopBar/Save\n" + e2e::EmailSignIn("secret") +
        "wait-for " + form + "Title 60\n"
        "tap " + form + "Title\ntype My head\nsubmit\n"
        "wait-frames 2\ncheck-interface head-builder-save\n"
        "tap " + form + "Save\n"
        "wait-gone " + canvas + "TopBar 30\nwait-for ComplexRecordingPanel 30\n"
        "screenshot-ui ObjectsCamera " + shots + "1-camera.png\n"
        "wait-for UploadCanvas/UploadSucceeded 120\nwait-idle 60\n"
        "choose-avatar body " + body + "\nwait-for ComplexRecordingPanel/Carousel/Heads/7000 120\n"
        "choose-avatar head 7000\nwait-seconds 1\nscreenshot AvatarsCamera " + shots + "2-composed.png\n"
        + open + "wait-for UniversalQuestionPanel/QuestionPanel 10\ntap UniversalQuestionPanel/QuestionPanel/Accept\n"
        "wait-for " + types + "Gender-1 60\nwait-frames 2\nquit\n";
    const int code = e2e::RunScenario(device, routes.BaseUrl(), script, screen(), nullptr,
                                      {"--storage", service.Url("/blobs/")});
    const std::string log = e2e::Read(device / "ostrel.log");
    std::error_code ec;
    const fs::path kept = fs::current_path() / "head-builder-shots" / ("save-" + screen().Arg());
    fs::remove_all(kept, ec);
    fs::create_directories(kept, ec);
    fs::copy(run / "shots", kept, fs::copy_options::recursive, ec);
    ASSERT_EQ(code, 0) << log;
    EXPECT_THAT(routes.violations(), ::testing::IsEmpty());
    EXPECT_THAT(log, HasSubstr("interface head-builder-save: passes"));
    EXPECT_THAT(log, HasSubstr("\"My head\" Upload started."));

    // The service: the packs once, the preview, the archive link and its PUT, the record.
    EXPECT_EQ(Fetches(service, "previewTextures.zip"), 1u);
    EXPECT_EQ(Fetches(service, "Avatars.zip"), 1u);
    const auto avatars = routes.avatars();
    ASSERT_EQ(avatars.size(), 1u);
    EXPECT_EQ(avatars[0].id, 7000);
    EXPECT_EQ(avatars[0].componentType, "head");
    size_t forms = 0, puts = 0, links = 0;
    for (const auto& r : service.requests()) {
        forms += r.method == "POST" && r.path == "/storage/form";
        links += r.method == "POST" && r.path == "/api/avatar_attachments";
        puts += r.method == "PUT" && r.path.rfind("/storage/put/", 0) == 0;
    }
    EXPECT_EQ(forms, 1u);
    EXPECT_EQ(links, 1u);
    EXPECT_EQ(puts, 1u);

    // The store: the pack's body beside the new head, its folder with the preview.
    const fs::path persistent = device / "persistent";
    EXPECT_TRUE(fs::exists(persistent / "Avatars" / "Bodies" / body / "object" / "BodyData.json"));
    EXPECT_TRUE(fs::is_directory(persistent / "AvatarsTextures"));
    EXPECT_TRUE(fs::is_directory(persistent / "PresetTextures" / "mira rose"));
    const fs::path head = persistent / "Avatars" / "Heads" / "7000";
    for (const char* file : {"object/diffuse.png", "object/normal.png", "object/metallic.png", "object/ao.png",
                             "object/specular.png", "object/emissive.png", "object/head.vlhcfg", "preview.png"})
        EXPECT_TRUE(fs::exists(head / file)) << file;
    const auto config = Velmorant::Avatars::AvatarHeadConfig::LoadConfig(head / "object" / "head.vlhcfg");
    ASSERT_TRUE(config);
    ASSERT_TRUE(config->faceBlendshapeValues);
    EXPECT_TRUE(std::any_of(config->faceBlendshapeValues->begin(), config->faceBlendshapeValues->end(),
                            [](float w) { return w != 0; }))
        << "the face's weights";
    const std::string prefs = e2e::Read(persistent / "prefs.json");
    EXPECT_THAT(prefs, HasSubstr("PreviewsCurrentVersions"));
    EXPECT_THAT(prefs, HasSubstr("AvatarsPackageLoaded"));

    // The camera screen back; the saved head on the pack's body.
    EXPECT_TRUE(e2e::LoadPicture(shots + "1-camera.png").ok);
    const auto composed = e2e::LoadPicture(shots + "2-composed.png");
    EXPECT_GT(e2e::SpotOf(composed, [](int, int, const uint8_t* p) { return Green(p); }).count, 50u)
        << "the head in its preset's green";
    // The second opening: no pack, nothing to undo.
    EXPECT_EQ(Fetches(service, "versions.json"), 2u);
    EXPECT_THAT(log, HasSubstr("AvatarComposer: state avatarComplited"));
    service.Stop();
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HeadBuilderRoadTest, ::testing::ValuesIn(e2e::kPortraitScreens),
                         e2e::ScreenName);
}  // namespace
