#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/e2e/e2e_support.h"
#include "app/e2e/picture_checks.h"
#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "engine/archive/zip_archive.h"
#include "engine/core/asset.h"
#include "engine/core/engine.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "support/request_fields.h"
#include "support/temp_folder_listener.h"

namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using testing_support::FieldValues;

class MaskBuilderSaveRoadTest : public e2e::ScreenRoadTest {};

// A stroke painted and done, Save with nobody signed in: the sign-in, then the form. An empty
// title keeps the form with its notice; with a title and two hashtags the mask is packed, uploaded
// and unpacked among the local masks, and the builder closes to the front camera.
TEST_P(MaskBuilderSaveRoadTest, PaintsSavesAndUploads) {
    const fs::path run = testing_support::MakeTempFolder("mask-builder-save");
    devservice::DevService service;
    devservice::ServiceRoutes routes(service);
    std::string error;
    ASSERT_TRUE(service.Start(&error)) << error;
    const std::string form = "MaskBuilderCanvas/SaveForm/";
    const std::string shots = (run / "shots").string() + "/";
    const std::string script =
        e2e::kOpenMaskBuilderAndPaint +
        "tap MaskBuilderCanvas/DrawingPanel/Done\n"
        "tap MaskBuilderCanvas/Main/Save\n" + e2e::EmailSignIn("secret") +
        "wait-for " + form + "Title 60\n"
        "tap " + form + "Save\nwait-for " + form + "TitleMissing 10\n"
        "tap " + form + "Title\ntype My mask\nsubmit\n"
        "tap " + form + "Hashtag\ntype fun\nsubmit\n"
        "tap " + form + "Hashtag\ntype summer\nsubmit\n"
        "wait-frames 2\nscreenshot-ui ObjectsCamera " + shots + "1-form.png\n"
        "tap " + form + "Save\n"
        "wait-for UploadCanvas/UploadSucceeded 120\nwait-idle 60\n"
        "screenshot ObjectsCamera " + shots + "2-camera.png\nquit\n";
    ASSERT_EQ(e2e::RunScenario(run, routes.BaseUrl(), script, screen()), 0) << e2e::Read(run / "ostrel.log");
    const std::string log = e2e::Read(run / "ostrel.log");
    EXPECT_THAT(routes.violations(), ::testing::IsEmpty());

    // What the service received: the profile with the token, the preview, the archive, the record.
    const std::string token = routes.token();
    ASSERT_FALSE(token.empty());
    std::vector<std::string> calls;
    const devservice::Request* media = nullptr;
    bool profileWithToken = false;
    const auto requests = service.requests();
    for (const auto& r : requests) {
        if (r.method == "GET" && r.path == "/api/profile" && r.Header("Authorization") == "Bearer " + token)
            profileWithToken = true;
        if (r.method == "POST" && r.path == "/api/media") media = &r;
        for (const char* path : {"/api/attachments", "/storage/form", "/api/media_3d_attachments", "/api/media"})
            if (r.path == path && r.method == "POST") calls.push_back(r.method + " " + r.path);
        if (r.method == "PUT" && r.path.starts_with("/storage/put/")) calls.push_back("PUT storage");
    }
    EXPECT_TRUE(profileWithToken);
    EXPECT_EQ(calls, (std::vector<std::string>{"POST /api/attachments", "POST /storage/form", "POST /api/media_3d_attachments",
                                               "PUT storage", "POST /api/media"}));
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(FieldValues(*media, "media_3d[title]"), std::vector<std::string>{"My mask"});
    EXPECT_EQ(FieldValues(*media, "media_3d[type]"), std::vector<std::string>{"mask"});
    EXPECT_EQ(FieldValues(*media, "media_3d[tags][]"), (std::vector<std::string>{"summer", "fun"}));
    EXPECT_EQ(FieldValues(*media, "media_3d[is_standalone]"), std::vector<std::string>{"true"});
    EXPECT_EQ(FieldValues(*media, "media_3d[editable]"), std::vector<std::string>{"false"});
    EXPECT_EQ(FieldValues(*media, "media_3d[is_mask_element]"), std::vector<std::string>{"false"});
    const auto items = routes.media();
    ASSERT_EQ(items.size(), 1u) << "one upload";
    const std::string id = std::to_string(items[0].id);

    // One GUID names the archive and the preview copy in the cache; the archive holds the folder.
    std::vector<fs::path> archives, previews;
    for (const auto& entry : fs::directory_iterator(run / "cache")) {
        if (entry.path().extension() == ".zip") archives.push_back(entry.path());
        if (entry.path().extension() == ".png") previews.push_back(entry.path());
    }
    ASSERT_EQ(archives.size(), 1u);
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(archives[0].stem(), previews[0].stem());
    EXPECT_EQ(archives[0].stem().string().size(), 36u);
    EXPECT_EQ(e2e::LoadPicture(previews[0]).width, 512);
    EXPECT_TRUE(e2e::Read(previews[0]) == e2e::Read(run / "persistent/CurrentLocalMask/preview.png"));
    const auto listing = engine::ZipArchive::ListEntries(archives[0]);
    ASSERT_TRUE(listing) << listing.error;
    std::vector<std::string> names;
    for (const auto& entry : listing.entries) names.push_back(entry.name);
    for (const char* name : {"maskData.json", "preview.png", "layers/0/texture.png"})
        EXPECT_THAT(names, ::testing::Contains(name));
    for (const char* line : {"ZipPath - ", "File Exists - True", "ZIP File Exists - True"}) EXPECT_THAT(log, HasSubstr(line));
    EXPECT_THAT(log, Not(HasSubstr(token)));
    EXPECT_THAT(log, HasSubstr("Open recording panel request: front True, AR False, clear False, force True"));

    // The store unpacked it and put it first among the last used masks.
    const auto document = nlohmann::json::parse(e2e::Read(run / "persistent/LocalMasks" / id / "maskData.json"), nullptr, false);
    ASSERT_TRUE(document.is_object());
    ASSERT_EQ(document["layers"].size(), 1u);
    EXPECT_EQ(document["layers"][0]["type"], 2);
    const auto prefs = nlohmann::json::parse(e2e::Read(run / "persistent/prefs.json"), nullptr, false);
    EXPECT_THAT(prefs.dump(), HasSubstr(id));

    // The upload's preview shows the stroke.
    const auto preview = e2e::LoadPicture(previews[0]);
    EXPECT_GT(e2e::SpotOf(preview, [](int, int, const uint8_t* p) { return p[0] > 225 && p[1] < 80 && p[2] < 80; }).count, 20u);
    service.Stop();
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}

// The sticker's green; the camera's pattern keeps every channel at 223 or less.
bool Green(const uint8_t* p) { return p[1] > 225 && p[0] < 80 && p[2] < 80; }

// Stickers searched with the default query over two pages of twelve, the thirteenth chosen, moved,
// turned and pinched on the head and done, then saved and uploaded: the builder closes to the front
// camera. The archive's one layer is the sticker layer, holding the sticker; a second run chooses the
// uploaded mask from the strip and wears it. Every sticker screen passes the interface check.
TEST_P(MaskBuilderSaveRoadTest, PlacesAStickerSavesAndUploads) {
    const fs::path run = testing_support::MakeTempFolder("mask-builder-sticker");
    devservice::DevService service;
    devservice::ServiceRoutes routes(service);
    std::string error;
    ASSERT_TRUE(service.Start(&error)) << error;
    {
        engine::Engine scratch;  // textures need an engine
        auto& picture = engine::AssetStore::Create<engine::Texture2D>(64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) picture.SetPixel32(x, y, engine::Color32{20, 240, 20, 255});
        picture.Apply();
        auto png = engine::EncodeToPNG(picture);
        routes.PutFile("happy.png", std::string(png.begin(), png.end()), "image/png");
    }
    routes.SetPageSize(12);
    for (int i = 0; i < 24; ++i)
        routes.AddSticker({.id = 300 + i, .title = "happy", .type = "sticker", .provider = "velmorant", .image = "happy.png"});

    // Gestures at the default screen's places, scaled to this one.
    const float k = static_cast<float>(screen().width) / 1080.0f;
    auto at = [k](float v) { return std::to_string(static_cast<int>(v * k)); };
    const std::string panel = "MaskBuilderCanvas/StickersPanel/";
    const std::string form = "MaskBuilderCanvas/SaveForm/";
    const std::string shots = (run / "shots").string() + "/";
    const std::string script =
        "wait-seconds 1\nside-panel masks\nwait-frames 2\n"
        "tap ComplexRecordingPanel/SidePanel/CreateMask\nwait-for MaskBuilderCanvas/Main 10\nwait-frames 2\n"
        "tap MaskBuilderCanvas/TabBar/Stickers\n"
        "wait-for " + panel + "Grid/Content/Tile-0 60\nwait-idle 60\n"
        "screenshot-ui MaskBuilderCamera " + shots + "stickers.png\ncheck-interface stickers-search\n"
        // One drag up the list brings the first page's end into view, which asks for the second page.
        "drag " + panel + "Grid 0 " + at(800) + "\n"
        "wait-for " + panel + "Grid/Content/Tile-12 60\nwait-idle 60\n"
        // The new page lies below the list's view: brought into it, so the tap reaches the tile.
        "scroll-to " + panel + "Grid/Content/Tile-12\nwait-idle 60\n"
        "tap " + panel + "Grid/Content/Tile-12\n"
        "wait-gone " + panel + "Grid 60\n"
        "wait-for MaskBuilderCanvas/StickersDone/DoneTip 10\ncheck-interface stickers-placing\n"
        "drag " + at(540) + " " + at(1000) + " " + at(640) + " " + at(1000) + " 10\n"
        "twist " + at(540) + " " + at(1000) + " " + at(120) + " 30 10\n"
        "pinch " + at(540) + " " + at(1000) + " " + at(200) + " " + at(300) + " 10\n"
        "screenshot-ui MaskBuilderCamera " + shots + "placing.png\n"
        "tap MaskBuilderCanvas/StickersDone\nwait-frames 2\ncheck-interface stickers-done\n"
        "screenshot MaskBuilderCamera " + shots + "head.png\n"
        "tap MaskBuilderCanvas/Main/Save\n" + e2e::EmailSignIn("secret") +
        "wait-for MaskBuilderCanvas/SaveForm 60\nwait-for " + form + "Title 60\n"
        "tap " + form + "Title\ntype My mask\nsubmit\n"
        "tap " + form + "Hashtag\ntype fun\nsubmit\n"
        "tap " + form + "Hashtag\ntype summer\nsubmit\n"
        "wait-frames 2\nscreenshot-ui ObjectsCamera " + shots + "1-form.png\ncheck-interface stickers-save-form\n"
        "tap " + form + "Save\n"
        "wait-for UploadCanvas/UploadSucceeded 120\nwait-idle 60\n"
        "screenshot ObjectsCamera " + shots + "2-camera.png\nquit\n";
    ASSERT_EQ(e2e::RunScenario(run, routes.BaseUrl(), script, screen()), 0) << e2e::Read(run / "ostrel.log");
    EXPECT_THAT(routes.violations(), ::testing::IsEmpty());

    // The default search, its second page once, and the sticker pictures, before the sign-in; then the
    // profile with the token and the upload's chain, the mask filed in the public "Masks" album.
    const std::string token = routes.token();
    ASSERT_FALSE(token.empty());
    std::vector<std::string> searches, calls;
    bool signedIn = false, picturesBefore = false, laterPictures = false;
    auto add = [&calls](const std::string& call) {
        if (calls.empty() || calls.back() != call) calls.push_back(call);  // repeats of one call folded
    };
    for (const auto& r : service.requests()) {
        const std::string call = r.method + " " + r.path;
        if (call == "GET /api/images") {
            EXPECT_FALSE(signedIn) << "searched after the sign-in";
            EXPECT_EQ(r.Query("type") + "/" + r.Query("provider"), "sticker/velmorant");
            searches.push_back(r.Query("q") + "/" + r.Query("page"));
        } else if (call == "GET /files/happy.png") {
            (signedIn ? laterPictures : picturesBefore) = true;
        } else if (call == "POST /api/auth/session") {
            signedIn = true;
            add(call);
        } else if (!signedIn) {
            continue;  // the camera screen's start-up fetches
        } else if (call == "GET /api/profile") {
            if (r.Header("Authorization") == "Bearer " + token) add(call);
        } else if (r.method == "PUT" && r.path.starts_with("/storage/put/")) {
            add("PUT storage");
        } else if (r.method == "PATCH" && r.path.starts_with("/api/albums/") && r.path.ends_with("/publish")) {
            add("PATCH publish");
        } else if (call == "POST /api/attachments" || call == "POST /storage/form" || call == "POST /api/media_3d_attachments" ||
                   call == "GET /api/albums" || call == "POST /api/albums" || call == "POST /api/media") {
            add(call);
        }
    }
    EXPECT_EQ(searches, (std::vector<std::string>{"happy/", "happy/2"}));
    EXPECT_TRUE(picturesBefore);
    EXPECT_FALSE(laterPictures);
    EXPECT_EQ(calls, (std::vector<std::string>{"POST /api/auth/session", "GET /api/profile", "POST /api/attachments",
                                               "POST /storage/form", "POST /api/media_3d_attachments", "PUT storage",
                                               "GET /api/albums", "POST /api/albums", "POST /api/media", "PATCH publish"}));
    const auto requests = service.requests();
    const devservice::Request* media = nullptr;
    for (const auto& r : requests)
        if (r.method == "POST" && r.path == "/api/media") media = &r;
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(FieldValues(*media, "media_3d[type]"), std::vector<std::string>{"mask"});
    EXPECT_EQ(FieldValues(*media, "media_3d[tags][]"), (std::vector<std::string>{"summer", "fun"}));
    EXPECT_EQ(FieldValues(*media, "media_3d[is_standalone]"), std::vector<std::string>{"true"});
    EXPECT_EQ(FieldValues(*media, "media_3d[editable]"), std::vector<std::string>{"false"});
    EXPECT_EQ(FieldValues(*media, "media_3d[is_mask_element]"), std::vector<std::string>{"false"});
    const std::string log = e2e::Read(run / "ostrel.log");
    EXPECT_THAT(log, Not(HasSubstr(token)));
    EXPECT_THAT(log, HasSubstr("Open recording panel request: front True, AR False, clear False, force True"));

    // One layer: the stickers kind on the third paint slot, green where the decal went.
    const fs::path folder = run / "persistent" / "CurrentLocalMask";
    const auto document = nlohmann::json::parse(e2e::Read(folder / "maskData.json"), nullptr, false);
    ASSERT_TRUE(document.is_object());
    ASSERT_EQ(document["layers"].size(), 1u);
    EXPECT_EQ(document["layers"][0]["type"], 3);
    EXPECT_EQ(document["layers"][0]["textureLayer"], 2);
    const auto layer = e2e::LoadPicture(folder / "layers/0/texture.png");
    EXPECT_EQ(layer.width, 512);
    const auto sticker = e2e::SpotOf(layer, [](int, int, const uint8_t* p) { return p[3] > 200 && Green(p); });
    EXPECT_GT(sticker.count, 200u);
    EXPECT_GT(e2e::SpotOf(e2e::LoadPicture(shots + "head.png"), [](int, int, const uint8_t* p) { return Green(p); }).count, 50u);
    std::vector<fs::path> archives;
    for (const auto& entry : fs::directory_iterator(run / "cache"))
        if (entry.path().extension() == ".zip") archives.push_back(entry.path());
    ASSERT_EQ(archives.size(), 1u);
    const auto listing = engine::ZipArchive::ListEntries(archives[0]);
    ASSERT_TRUE(listing) << listing.error;
    std::vector<std::string> names;
    for (const auto& entry : listing.entries) names.push_back(entry.name);
    EXPECT_THAT(names, ::testing::Contains("layers/0/texture.png"));
    const auto items = routes.media();
    ASSERT_EQ(items.size(), 1u);

    // Worn: on the next run the strip's masks row shows the uploaded mask first; its tile tapped, the
    // mask is set up and the scripted face, tracked for a second of the application's clock, wears
    // the sticker.
    const std::string id = std::to_string(items[0].id);
    const std::string row = "ComplexRecordingPanel/ContentStrip/Row/Content/";
    // Tiles act from two seconds after a camera change.
    const std::string again = "wait-seconds 1\nopen-camera front\nwait-seconds 2\n"
                              "tap ComplexRecordingPanel/ContentStrip/MainButtons/Masks\nwait-for " + row + "Tile-" + id + " 60\n"
                              "wait-idle 60\ntap " + row + "Tile-" + id + "\n"
                              "wait-for FaceMasks/UserMask(Clone) 60\nwait-gone ComplexRecordingController/LoadingPanel 60\n"
                              "wait-seconds 1\nscreenshot ObjectsCamera " + shots + "3-worn.png\nquit\n";
    ASSERT_EQ(e2e::RunScenario(run, routes.BaseUrl(), again, screen()), 0) << e2e::Read(run / "ostrel.log");
    EXPECT_THAT(e2e::Read(run / "ostrel.log"), HasSubstr("RC shown: " + id));
    EXPECT_GT(e2e::SpotOf(e2e::LoadPicture(shots + "3-worn.png"), [](int, int, const uint8_t* p) { return Green(p); }).count, 5u);
    service.Stop();
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}

// The short runs of the save form on the default screen: a painted mask, Save, the sign-in, then the
// form; `tail` goes on from there.
struct FormRun {
    fs::path run = testing_support::MakeTempFolder("mask-builder-form");
    devservice::DevService service;
    devservice::ServiceRoutes routes{service};
    std::string form = "MaskBuilderCanvas/SaveForm/";

    std::string Script(const std::string& tail) const {
        return e2e::kOpenMaskBuilderAndPaint + "tap MaskBuilderCanvas/DrawingPanel/Done\ntap MaskBuilderCanvas/Main/Save\n" +
               e2e::EmailSignIn("secret") + "wait-for " + form + "Title 60\nwait-idle 60\n" + tail + "quit\n";
    }
    int Count(const std::string& method, const std::string& path) const {
        int n = 0;
        for (const auto& r : service.requests()) n += r.method == method && r.path == path;
        return n;
    }
    std::vector<fs::path> Cached(const std::string& extension) const {
        std::vector<fs::path> found;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(run / "cache", ec))
            if (entry.path().extension() == extension) found.push_back(entry.path());
        return found;
    }
};

// An empty title keeps the form with its notice for ten seconds of the application's clock; with a
// title, an account no longer active (since the sign-in) opens the activation panel, and nothing is
// packed or sent.
TEST(MaskBuilderSaveFormRoadTest, AnEmptyTitleOrAnInactiveAccountKeepsTheForm) {
    FormRun f;
    std::string error;
    ASSERT_TRUE(f.service.Start(&error)) << error;
    const std::string notice = f.form + "TitleMissing";
    const fs::path titled = f.run / "shots" / "titled.png", inactive = f.run / "inactive";
    const std::string script = f.Script(
        "tap " + f.form + "Save\nwait-for " + notice + " 10\n"
        "wait-seconds 9.5\nwait-for " + notice + " 0\nwait-gone " + notice + " 1\nwait-for MaskBuilderCanvas/SaveForm 0\n"
        "tap " + f.form + "Title\nwait-frames 1\ntype My mask\nsubmit\n"
        "screenshot-ui ObjectsCamera " + titled.string() + "\nwait-file " + inactive.string() + " 60\n"
        "tap " + f.form + "Save\nwait-for AccountCanvas/AccountActivationPanel 60\nwait-idle 60\n"
        "wait-for MaskBuilderCanvas/SaveForm 0\n");
    // The account turns inactive once the form holds a title.
    std::atomic<bool> ended = false;
    std::thread turn([&] {
        while (!ended && !fs::exists(titled)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        f.routes.SetAccount({.status = "inactive"});
        std::string ignored;
        engine::files::WriteFileAtomic(inactive, std::string_view("inactive"), &ignored);
    });
    const int exit = e2e::RunScenario(f.run, f.routes.BaseUrl(), script, e2e::kScreens[1]);
    ended = true;
    turn.join();
    ASSERT_EQ(exit, 0) << e2e::Read(f.run / "ostrel.log");
    EXPECT_THAT(f.routes.violations(), ::testing::IsEmpty());
    EXPECT_GE(f.Count("GET", "/api/profile"), 1);
    EXPECT_EQ(f.Count("POST", "/api/attachments"), 0);
    EXPECT_EQ(f.Count("POST", "/api/media"), 0);
    EXPECT_THAT(f.Cached(".zip"), ::testing::IsEmpty());
    f.service.Stop();
    if (!::testing::Test::HasFailure()) fs::remove_all(f.run);
}

// Save pressed twice while the account check is held: one archive, one upload.
TEST(MaskBuilderSaveFormRoadTest, SavePressedTwiceUploadsOnce) {
    FormRun f;
    std::string error;
    ASSERT_TRUE(f.service.Start(&error)) << error;
    const fs::path held = f.run / "held", pressed = f.run / "shots" / "pressed.png";
    const std::string script = f.Script(
        "tap " + f.form + "Title\ntype My mask\nsubmit\n"
        "screenshot-ui ObjectsCamera " + (f.run / "shots" / "form.png").string() + "\nwait-file " + held.string() + " 60\n"
        "tap " + f.form + "Save\ntap " + f.form + "Save\nscreenshot-ui ObjectsCamera " + pressed.string() + "\n"
        "wait-for UploadCanvas/UploadSucceeded 120\nwait-idle 60\n");
    // The profile answer is held from the form's screenshot until both presses are made.
    std::atomic<bool> ended = false;
    std::thread release([&] {
        while (!ended && !fs::exists(f.run / "shots" / "form.png")) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        f.routes.SetFault("GET", "api/profile", devservice::Fault::Stall());
        std::string ignored;
        engine::files::WriteFileAtomic(held, std::string_view("held"), &ignored);
        while (!ended && !fs::exists(pressed)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        f.routes.SetFault("GET", "api/profile", devservice::Fault{});
        f.service.ReleaseStalls();
    });
    const int exit = e2e::RunScenario(f.run, f.routes.BaseUrl(), script, e2e::kScreens[1]);
    ended = true;
    release.join();
    ASSERT_EQ(exit, 0) << e2e::Read(f.run / "ostrel.log");
    EXPECT_THAT(f.routes.violations(), ::testing::IsEmpty());
    EXPECT_EQ(f.Cached(".zip").size(), 1u);
    EXPECT_EQ(f.Cached(".png").size(), 1u);
    EXPECT_EQ(f.Count("POST", "/api/attachments"), 1);
    EXPECT_EQ(f.Count("POST", "/api/media"), 1);
    EXPECT_EQ(f.routes.media().size(), 1u);
    f.service.Stop();
    if (!::testing::Test::HasFailure()) fs::remove_all(f.run);
}

// The landscape screen is left out: the builder's canvas is laid out for an upright screen (the
// painting road test runs upright only too).
INSTANTIATE_TEST_SUITE_P(Screens, MaskBuilderSaveRoadTest, ::testing::ValuesIn(e2e::kPortraitScreens), e2e::ScreenName);

}  // namespace
