// The head builder from the side panel: the packs fetched from the loopback storage, "She" and the
// preset named with a blank dressed in its downloaded texture, a skin colour from the colour panel,
// a blue iris picked for the eyes, a base form and a nose shape, an
// advanced slider dragged, undone and redone pixel for pixel, and the exit question back to the
// camera; a second opening fetches no pack and starts with nothing to undo.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/e2e/avatar_pack_support.h"
#include "app/e2e/e2e_support.h"
#include "app/e2e/picture_checks.h"
#include "avatars/formats/head_streams.h"
#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "engine/archive/zip_archive.h"
#include "engine/core/asset.h"
#include "engine/core/engine.h"
#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "app/scenes/head_shapes.h"
#include "avatars/builder/face_options.h"
#include "support/avatar_compose_samples.h"
#include "support/avatar_head_samples.h"
#include "support/temp_folder.h"

namespace {
namespace fs = std::filesystem;
namespace heads = testing_support::avatar_heads;
using ::testing::HasSubstr;

using e2e::Png;
using e2e::Zip;

// A picture that failed to decode equals nothing, not even itself, so two unreadable screenshots
// cannot pass as a match.
bool SamePixels(const engine::DecodedImage& a, const engine::DecodedImage& b) {
    return a.ok && b.ok && a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

size_t Fetches(const devservice::DevService& service, const std::string& name, const std::string& base = "/storage/") {
    size_t n = 0;
    for (const auto& r : service.requests()) n += r.path == base + "avatars/" + name;
    return n;
}

// The preset texture's green on the lit face.
bool Green(const uint8_t* p) { return p[1] > p[0] + 40 && p[1] > p[2] + 40; }

// The steps from the parts panel: the nose shape, the advanced sliders (checked), the nose width
// dragged, undone and redone, with a shot after each ("1-nose" … "5-redone", "3-dragged-ui" with
// the interface).
std::string ShapeAndStepSteps(const std::string& shots) {
    const std::string canvas = "HeadBuilderCanvas/", panel = canvas + "FaceBuilderPanel/";
    const std::string shot = "screenshot HeadBuilderCamera " + shots;
    return "tap " + panel + "PartsPanel/Parts/Part-3\nwait-frames 2\ntap " + panel + "OptionsPanel/Options/Option-1\n"
           "wait-frames 2\n" + shot + "1-nose.png\n"
           "tap " + panel + "Advanced\nwait-frames 2\ncheck-interface head-builder-sliders\n" + shot + "2-before-drag.png\n"
           "drag " + panel + "SlidersPanel/Sliders/Nose width 120 0\nwait-frames 2\n" + shot + "3-dragged.png\n"
           "screenshot-ui HeadBuilderCamera " + shots + "3-dragged-ui.png\n"
           "tap " + canvas + "TopBar/Undo\nwait-frames 2\n" + shot + "4-undone.png\n"
           "tap " + canvas + "TopBar/Redo\nwait-frames 2\n" + shot + "5-redone.png\n";
}

// The preset's green on the head; the nose shape moves it; the slider's drag moves it, undo brings
// back the head before the drag and redo the dragged one, pixel for pixel.
void ExpectShapedAndSteppedHead(const std::string& shots) {
    const auto preset = e2e::LoadPicture(shots + "0-preset.png");
    EXPECT_GT(e2e::SpotOf(preset, [](int, int, const uint8_t* p) { return Green(p); }).count, 200u)
        << "the preset's texture on the head";
    const auto base = e2e::LoadPicture(shots + "1-base.png"), nose = e2e::LoadPicture(shots + "1-nose.png"),
               before = e2e::LoadPicture(shots + "2-before-drag.png");
    const auto dragged = e2e::LoadPicture(shots + "3-dragged.png");
    const auto undone = e2e::LoadPicture(shots + "4-undone.png"), redone = e2e::LoadPicture(shots + "5-redone.png");
    EXPECT_FALSE(SamePixels(base, nose)) << "the nose shape moves the head";
    EXPECT_TRUE(SamePixels(nose, before));
    EXPECT_FALSE(SamePixels(dragged, before)) << "the drag moves the head";
    EXPECT_TRUE(SamePixels(undone, before)) << "undo restores the head before the drag";
    EXPECT_TRUE(SamePixels(redone, dragged)) << "redo restores the dragged head";
}

// Where two shots of the builder's screen differ in its top bar (the top twelfth).
e2e::PixelSpot TopBarChange(const engine::DecodedImage& a, const engine::DecodedImage& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) {
        ADD_FAILURE() << "shots of different sizes";
        return {};
    }
    const size_t channels = a.pixels.size() / (static_cast<size_t>(a.width) * a.height);
    return e2e::SpotOf(b, [&](int x, int y, const uint8_t* p) {
        const uint8_t* q = &a.pixels[(static_cast<size_t>(a.height - 1 - y) * a.width + x) * channels];
        return y < a.height / 12 && (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]);
    });
}

class HeadBuilderRoadTest : public e2e::ScreenRoadTest {};

TEST_P(HeadBuilderRoadTest, BuildsAHeadFromAPresetAndStepsThroughItsHistory) {
    const fs::path run = testing_support::MakeTempFolder("head-builder");
    const auto service = e2e::StartPackService(run / "packs");
    ASSERT_TRUE(service);

    const std::string shots = (run / "shots").string() + "/";
    const std::string canvas = "HeadBuilderCanvas/";
    const std::string types = canvas + "TypePanel/Types/";
    const std::string panel = canvas + "FaceBuilderPanel/";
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
        // The skin: the colour button opens the panel, a sample tints the face.
        "screenshot HeadBuilderCamera " + shots + "0-skin-before.png\n"
        "tap " + canvas + "TopBar/Colour\nwait-for " + canvas + "ColorPanel/Sample-3 10\nwait-frames 2\n"
        "check-interface head-builder-colours\nscreenshot-ui HeadBuilderCamera " + shots + "0-colours.png\n"
        "tap " + canvas + "ColorPanel/Sample-3\nwait-frames 2\n"
        "screenshot HeadBuilderCamera " + shots + "0-skin-after.png\n"
        "tap " + canvas + "TopBar/Colour\nwait-gone " + canvas + "ColorPanel 10\n"
        "tap " +
        panel + "OptionsPanel/Options/Option-1\ntap " + panel +
        "Back\n"
        // The eyes: their part turns eye colouring on, a blue sample colours the irises.
        "tap " + panel + "PartsPanel/Parts/Part-1\nwait-frames 2\n"
        "screenshot HeadBuilderCamera " + shots + "0-eyes-before.png\n"
        "tap " + canvas + "TopBar/Colour\nwait-for " + canvas + "ColorPanel/Sample-3 10\n"
        "tap " + canvas + "ColorPanel/Sample-3\nwait-frames 2\n"
        "screenshot HeadBuilderCamera " + shots + "0-eyes-after.png\n"
        "tap " + canvas + "TopBar/Colour\nwait-gone " + canvas + "ColorPanel 10\n"
        "tap " + panel + "Back\n"
        "screenshot HeadBuilderCamera " + shots + "1-base.png\n"
        + ShapeAndStepSteps(shots) +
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
    const int code = e2e::RunScenario(run, service->baseUrl(), script, screen(), nullptr,
                                      {"--storage", service->Url("/storage/")});
    const std::string log = e2e::Read(run / "ostrel.log");
    // The pictures outlive the run folder, beside the tests, for anyone to look at.
    e2e::KeepPictures(fs::current_path() / "head-builder-shots" / screen().Arg(), {run / "shots", run / "interface"});
    ASSERT_EQ(code, 0) << log;

    for (const char* name :
         {"head-builder-types", "head-builder-presets", "head-builder-parts", "head-builder-options", "head-builder-colours",
          "head-builder-sliders", "head-builder-morphs", "head-builder-exit"})
        EXPECT_THAT(log, HasSubstr("interface " + std::string(name) + ": passes")) << name;
    // One version check per opening; the packs and the set once.
    EXPECT_EQ(Fetches(*service, "versions.json"), 2u);
    EXPECT_EQ(Fetches(*service, "previewTextures.zip"), 1u);
    EXPECT_EQ(Fetches(*service, "Avatars.zip"), 1u);
    EXPECT_EQ(Fetches(*service, "mira+rose.zip"), 1u);
    EXPECT_TRUE(fs::is_directory(run / "persistent" / "PresetTextures" / "mira rose"));

    EXPECT_FALSE(SamePixels(e2e::LoadPicture(shots + "0-skin-before.png"), e2e::LoadPicture(shots + "0-skin-after.png")))
        << "the picked skin tints the face";
    auto blue = [](const engine::DecodedImage& picture) {
        return e2e::SpotOf(picture, [](int, int, const uint8_t* p) { return p[2] > p[0] + 60 && p[2] > p[1] + 30; }).count;
    };
    EXPECT_EQ(blue(e2e::LoadPicture(shots + "0-eyes-before.png")), 0u);
    EXPECT_GT(blue(e2e::LoadPicture(shots + "0-eyes-after.png")), 100u) << "the picked blue on the irises";
    ExpectShapedAndSteppedHead(shots);
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}

// Signed in on an earlier run; a head made from the preset with a blank, a base form, a nose shape
// and a slider drag undone and redone, saved through the form and uploaded. The service sees the
// packs, the set, the preview, the archive link and its PUT, the album and the head's record; the
// store files the head beside the pack's body and the items it held. A later run puts the head on
// that body, shows its tile and reopens the builder without fetching a pack, with nothing to undo.
TEST_P(HeadBuilderRoadTest, SavesUploadsAndComposesTheHead) {
    namespace compose = testing_support::avatar_compose;
    const fs::path run = testing_support::MakeTempFolder("head-builder-save");
    devservice::DevService service;
    devservice::ServiceRoutes routes(service);
    // The avatars pack carries a headless body, as the store keeps it.
    std::string why;
    ASSERT_TRUE(e2e::PutPacks(routes, run / "packs", run / "body" / "Avatars", {},
                              [&] { return compose::StoreHeadlessBody(run / "body", &why); }))
        << why;
    std::string error;
    ASSERT_TRUE(service.Start(&error)) << error;
    const std::vector<std::string> storage{"--storage", service.Url("/files/")};

    const fs::path device = run / "device";
    const fs::path persistent = device / "persistent";
    ASSERT_EQ(e2e::SignInOnDevice(device, routes.BaseUrl(), screen(), storage), 0) << e2e::Read(device / "ostrel.log");
    const auto seeded = routes.avatars();

    const std::string shots = (run / "shots").string() + "/";
    const std::string canvas = "HeadBuilderCanvas/";
    const std::string types = canvas + "TypePanel/Types/";
    const std::string panel = canvas + "FaceBuilderPanel/";
    const std::string form = canvas + "SaveForm/";
    const std::string open = "side-panel avatars\nwait-frames 2\ntap ComplexRecordingPanel/SidePanel/CreateHead\n";
    const std::string preset = "wait-frames 2\ntap " + types + "Gender-1\nwait-frames 2\ntap " + types + "Preset-1\n"
                               "wait-for " + panel + "PartsPanel 60\nwait-gone " + canvas + "LoadingPanel 60\nwait-frames 2\n";
    // The nose grid, before any option: the top bar then shows whether there is a step to undo.
    const std::string noseGrid = "tap " + panel + "PartsPanel/Parts/Part-3\nwait-frames 2\nscreenshot-ui HeadBuilderCamera " + shots;
    const std::string save =
        "wait-idle 60\n" + open + "wait-for " + types + "Gender-1 60\n" + preset +
        "screenshot-ui HeadBuilderCamera " + shots + "0-preset.png\n" + noseGrid + "0-fresh.png\ntap " + panel + "Back\n"
        "tap " + panel + "PartsPanel/Parts/Part-0\nwait-frames 2\ntap " + panel + "OptionsPanel/Options/Option-1\n"
        "tap " + panel + "Back\n"
        "wait-frames 2\nscreenshot HeadBuilderCamera " + shots + "1-base.png\n"
        + ShapeAndStepSteps(shots) +
        "tap " + canvas + "TopBar/Save\n"
        "wait-for " + form + "Title 60\n"
        "tap " + form + "Title\ntype My head\nsubmit\n"
        "wait-frames 2\ncheck-interface head-builder-save\n"
        "tap " + form + "Save\nwait-for HeadBuilderMessages/UploadStarted 30\n"
        "wait-gone " + canvas + "TopBar 30\nwait-for ComplexRecordingPanel 30\n"
        "screenshot-ui ObjectsCamera " + shots + "1-camera.png\n"
        "wait-for UploadCanvas/UploadSucceeded 120\nwait-idle 60\nquit\n";
    // An item the store held before the packs came, which their unpacking keeps.
    {
        engine::Engine scratch;
        ASSERT_TRUE(heads::StoreHeadFolder(persistent / "Avatars" / "Heads" / "77" / "object", {}, 4, &why)) << why;
    }
    int code = e2e::RunScenario(device, routes.BaseUrl(), save, screen(), nullptr, storage);
    std::string log = e2e::Read(device / "ostrel.log");
    std::error_code ec;
    const fs::path kept = fs::current_path() / "head-builder-shots" / ("save-" + screen().Arg());
    e2e::KeepPictures(kept, {run / "shots", device / "interface"});
    ASSERT_EQ(code, 0) << log;
    EXPECT_THAT(routes.violations(), ::testing::IsEmpty());
    EXPECT_THAT(log, HasSubstr("interface head-builder-save: passes"));
    EXPECT_THAT(log, HasSubstr("\"My head\" Upload started."));
    EXPECT_TRUE(e2e::LoadPicture(shots + "1-camera.png").ok) << "the camera screen back";
    ExpectShapedAndSteppedHead(shots);

    // The service: the version check, the packs and the set once; then the preview, the archive
    // link and its PUT, the album and the head's record, in that order.
    EXPECT_EQ(Fetches(service, "versions.json", "/files/"), 1u);
    EXPECT_EQ(Fetches(service, "previewTextures.zip", "/files/"), 1u);
    EXPECT_EQ(Fetches(service, "Avatars.zip", "/files/"), 1u);
    EXPECT_EQ(Fetches(service, "mira+rose.zip", "/files/"), 1u);
    std::vector<std::string> calls;
    for (const auto& r : service.requests()) {
        std::string call = r.method == "PUT" ? "PUT" : r.path.starts_with("/api/albums") ? "albums" : r.method + " " + r.path;
        if (call != "PUT" && call != "albums" && call != "POST /api/attachments" && call != "POST /api/avatar_attachments" &&
            call != "POST /api/avatar")
            continue;
        if (calls.empty() || calls.back() != call) calls.push_back(call);
    }
    const std::vector<std::string> chain{"POST /api/attachments", "POST /api/avatar_attachments", "PUT", "albums",
                                         "POST /api/avatar"};
    ASSERT_GE(calls.size(), chain.size()) << ::testing::PrintToString(calls);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + chain.size()), chain);
    const auto avatars = routes.avatars();
    ASSERT_EQ(avatars.size(), seeded.size() + 1);
    const auto& head = avatars.back();
    EXPECT_EQ(head.componentType, "head");
    EXPECT_EQ(head.title, "My head");
    const std::string id = std::to_string(head.id);

    // The archive: object/ with six 1024-square pictures and the configuration, no preview.
    std::vector<fs::path> archives;
    for (const auto& entry : fs::directory_iterator(device / "cache", ec))
        if (entry.path().extension() == ".zip") archives.push_back(entry.path());
    ASSERT_EQ(archives.size(), 1u);
    const auto listing = engine::ZipArchive::ListEntries(archives[0]);
    ASSERT_TRUE(listing) << listing.error;
    std::vector<std::string> names;
    for (const auto& entry : listing.entries)
        if (!entry.name.ends_with("/")) names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"object/ao.png", "object/diffuse.png", "object/emissive.png",
                                               "object/head.vlhcfg", "object/metallic.png", "object/normal.png",
                                               "object/specular.png"}));
    ASSERT_TRUE(engine::ZipArchive::Extract(archives[0], run / "archive"));
    for (const char* file : {"diffuse.png", "normal.png", "metallic.png", "ao.png", "specular.png", "emissive.png"}) {
        const auto picture = e2e::LoadPicture(run / "archive" / "object" / file);
        EXPECT_EQ(picture.width, 1024) << file;
        EXPECT_EQ(picture.height, 1024) << file;
    }

    // The store: the head beside the pack's body, with its preview; the configuration holds the
    // face's weights, no morph and the mean skin of the diffuse picture.
    EXPECT_TRUE(fs::exists(persistent / "Avatars" / "Bodies" / std::to_string(compose::kHeadlessBody) / "object" / "BodyData.json"));
    EXPECT_TRUE(fs::is_directory(persistent / "AvatarsTextures" / "Presets"));
    EXPECT_TRUE(fs::is_directory(persistent / "PresetTextures" / "mira rose"));
    EXPECT_TRUE(fs::exists(persistent / "Avatars" / "Heads" / "77" / "object" / "head.vlhcfg")) << "the earlier head kept";
    const fs::path stored = persistent / "Avatars" / "Heads" / id;
    for (const char* file : {"object/diffuse.png", "object/normal.png", "object/metallic.png", "object/ao.png",
                             "object/specular.png", "object/emissive.png", "object/head.vlhcfg", "preview.png"})
        EXPECT_TRUE(fs::exists(stored / file)) << file;
    for (const char* file : {"diffuse.png", "normal.png", "metallic.png", "ao.png", "specular.png", "emissive.png"}) {
        const auto picture = e2e::LoadPicture(stored / "object" / file);
        EXPECT_EQ(picture.width, 1024) << file;
        EXPECT_EQ(picture.height, 1024) << file;
    }
    const auto config = Velmorant::Avatars::AvatarHeadConfig::LoadConfig(stored / "object" / "head.vlhcfg");
    ASSERT_TRUE(config);
    ASSERT_TRUE(config->faceBlendshapeValues);
    {
        // The face's weights by shape index: the preset's lips, the female round form's chin, the
        // long nose and the dragged width.
        std::string problem;
        const auto options = Velmorant::Avatars::ConfigLoader::Read(
            fs::path(OSTREL_ASSETS_DIR) / "Avatars" / Velmorant::Avatars::FaceOptions::kFileName, &problem);
        ASSERT_TRUE(options) << problem;
        const auto shapes = app::scenes::HeadShapeNames(*options, app::scenes::HeadMorphTable()).face;
        const auto& weights = *config->faceBlendshapeValues;
        auto weight = [&](const std::string& name) {
            const auto at = std::find(shapes.begin(), shapes.end(), name);
            const size_t index = static_cast<size_t>(at - shapes.begin());
            return at != shapes.end() && index < weights.size() ? weights[index] : -1.0f;
        };
        EXPECT_FLOAT_EQ(weight("lips_full"), 50);
        EXPECT_FLOAT_EQ(weight("face_chin_soft"), 100);
        EXPECT_FLOAT_EQ(weight("nose_long"), 100);
        EXPECT_FLOAT_EQ(weight("nose_narrow"), 50);
        EXPECT_NE(weight("nose_wide"), 0) << "the dragged slider";
    }
    EXPECT_TRUE(!config->morphUsed || config->morphUsed->empty());
    EXPECT_EQ(config->hairID, -1);
    {
        engine::Engine scratch;
        auto& diffuse = engine::AssetStore::Create<engine::Texture2D>(2, 2);
        const auto bytes = engine::files::ReadFile(stored / "object" / "diffuse.png");
        ASSERT_TRUE(bytes && diffuse.LoadImage(*bytes));
        const engine::Color a = diffuse.GetPixelBilinear(0.1f, 0.95f), b = diffuse.GetPixelBilinear(0.1f, 0.05f);
        const auto skin = engine::Color::FromHex("#" + config->skinColor);
        ASSERT_TRUE(skin) << config->skinColor;
        EXPECT_NEAR(skin->r, (a.r + b.r) / 2, 1.5f / 255);
        EXPECT_NEAR(skin->g, (a.g + b.g) / 2, 1.5f / 255);
        EXPECT_NEAR(skin->b, (a.b + b.b) / 2, 1.5f / 255);
    }
    const std::string prefs = e2e::Read(persistent / "prefs.json");
    EXPECT_THAT(prefs, HasSubstr("PreviewsCurrentVersions"));
    EXPECT_THAT(prefs, HasSubstr("AvatarsPackageLoaded"));

    // The head on the pack's body and its tile; the builder once more, fetching no pack.
    service.ClearRequests();
    const std::string body = std::to_string(compose::kHeadlessBody);
    const std::string wear =
        "wait-idle 60\nside-panel avatars\nwait-frames 2\n"
        "choose-avatar body " + body + "\nwait-for ComplexRecordingPanel/AvatarControllPanel 120\n"
        "wait-for ComplexRecordingPanel/Carousel/Heads/" + id + " 120\n"
        "choose-avatar head " + id + "\nwait-frames 10\n"
        "screenshot AvatarsCamera " + shots + "2-composed.png\n"
        + open + "wait-for " + types + "Gender-1 60\n" + preset + noseGrid + "6-reopened.png\nquit\n";
    code = e2e::RunScenario(device, routes.BaseUrl(), wear, screen(), nullptr, storage);
    log = e2e::Read(device / "ostrel.log");
    fs::copy(run / "shots", kept, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    ASSERT_EQ(code, 0) << log;
    const auto composed = e2e::LoadPicture(shots + "2-composed.png");
    // Above the shoulders (rows from the top): the body's hands are green too.
    const int shoulders = composed.height / 3;
    EXPECT_GT(e2e::SpotOf(composed, [shoulders](int, int y, const uint8_t* p) { return y < shoulders && Green(p); }).count, 50u)
        << "the head in its preset's green on the body";
    EXPECT_THAT(log, HasSubstr("AvatarComposer: state avatarComplited"));
    EXPECT_EQ(Fetches(service, "versions.json", "/files/"), 1u);
    EXPECT_EQ(Fetches(service, "previewTextures.zip", "/files/"), 0u);
    EXPECT_EQ(Fetches(service, "Avatars.zip", "/files/"), 0u);
    // Reopened with nothing to undo: the top bar as before the first opening's first step, and
    // against the bar with a step to undo it differs only at the Undo button, in its disabled colour.
    const auto fresh = e2e::LoadPicture(shots + "0-fresh.png"), reopened = e2e::LoadPicture(shots + "6-reopened.png");
    EXPECT_EQ(TopBarChange(fresh, reopened).count, 0u) << "the top bar as before the first step";
    const auto undoable = TopBarChange(e2e::LoadPicture(shots + "3-dragged-ui.png"), reopened);
    EXPECT_GT(undoable.count, 0u) << "Undo active after the drag";
    EXPECT_GT(undoable.left, reopened.width * 0.3);
    EXPECT_LT(undoable.right, reopened.width * 0.5) << "only the Undo button changes";
    service.Stop();
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HeadBuilderRoadTest, ::testing::ValuesIn(e2e::kPortraitScreens),
                         e2e::ScreenName);
}  // namespace
