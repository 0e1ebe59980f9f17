#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ostrel_app.h"
#include "app/e2e/e2e_support.h"
#include "app/e2e/picture_checks.h"
#include "engine/data/files.h"
#include "engine/gfx/texture2d.h"
#include "support/engine_fixture.h"
#include "support/exif_jpeg.h"

namespace {
namespace fs = std::filesystem;

const std::string kOnboarding = "OnboardingCanvas/OnbordingVideos/";
const std::string kUi = "PostprocessCanvas/PostprocessUI";

const std::string kPage = "SharingCanvas/SharingPage/";
const std::string kWrite = "android.permission.WRITE_EXTERNAL_STORAGE";

// A photo taken and saved without the gallery write permission; the no-permission tab's settings button.
std::string SaveAndOpenTheSettings() {
    return "wait-frames 2\nopen-camera front\nwait-seconds 2\n"
           "tap ComplexRecordingPanel/Shutter/Track/RecordingButton\n"
           "wait-for " + kUi + "/ControlPanel 120\n"
           "tap " + kUi + "/ControlPanel/Save/SaveButton\nwait-shared 120\n"
           "wait-for " + kPage + "NoPermission 120\n"
           "tap " + kPage + "NoPermission/OpenSettings\n";
}

// The user goes through the three onboarding videos.
std::string CloseOnboarding() {
    return "tap " + kOnboarding + "StepOnePanel/StepOneNext\n"
           "tap " + kOnboarding + "StepTwoPanel/StepTwoNext\n"
           "log closing the onboarding\n"
           "tap " + kOnboarding + "StepThreePanel/StepThreeNext\n";
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

size_t At(const std::string& text, const std::string& what) { return text.find(what); }

// A 40 x 30 landscape JPEG, red on its left half and blue on its right, tagged to be turned 90 degrees
// clockwise: upright it is 30 x 40, red on top.
void WriteTurnedJpeg(const fs::path& file) {
    engine::Texture2D picture(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) picture.SetPixel(x, y, x < 20 ? engine::Color::red : engine::Color::blue);
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(engine::files::WriteFileAtomic(file, testing_support::ExifJpeg(picture, 6, 100)));
}

// Where the picture's red and blue stand: turned upright, the red is above the blue and, unless the
// picture was fitted to a screen, the two together are 30 x 40.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    void Add(int x, int y) { x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y); }
    bool empty() const { return x1 < 0; }
};

void ExpectUpright(const engine::DecodedImage& image, const char* what, bool fitted = false) {
    SCOPED_TRACE(what);
    ASSERT_GT(image.width, 0);
    const size_t channels = image.pixels.size() / (static_cast<size_t>(image.width) * image.height);
    Box red, blue;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * channels];
            if (p[0] > 200 && p[1] < 60 && p[2] < 60) red.Add(x, y);
            if (p[2] > 200 && p[0] < 60 && p[1] < 60) blue.Add(x, y);
        }
    ASSERT_FALSE(red.empty());
    ASSERT_FALSE(blue.empty());
    // Rows run bottom up: the red half is the upper one.
    EXPECT_GT(red.y0, blue.y1 - 2) << "red above blue";
    if (fitted) return;
    const double width = std::max(red.x1, blue.x1) - std::min(red.x0, blue.x0) + 1;
    const double height = red.y1 - blue.y0 + 1;
    EXPECT_NEAR(width / height, 30.0 / 40.0, 0.06) << width << " x " << height;
}

std::vector<std::string> AlbumFiles(const fs::path& run) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(run / "gallery" / "Velmorant", ec))
        out.push_back(entry.path().filename().string());
    return out;
}

class IntentsRoadTest : public e2e::ScreenRoadTest {};
}  // namespace

// Another application shares a sideways photo on the very first start: it waits for the onboarding,
// opens upright in the editor, and its save goes back to the caller by the older protocol, with no
// sharing page and no rating prompt; regaining the focus later does not open it again.
TEST_P(IntentsRoadTest, ASharedPhotoOpensUprightAfterTheOnboardingAndGoesBackToTheCaller) {
    const fs::path run = testing_support::MakeTempFolder("intents-share");
    WriteTurnedJpeg(run / "shared" / "DCIM" / "sideways.jpg");
    const std::string shot = (run / "editor.png").string();
    const std::string script = "wait-seconds 1\n" + CloseOnboarding() +
                               "wait-for " + kUi + "/ControlPanel 120\nwait-frames 2\n"
                               "screenshot PostprocessCamera " + shot + "\n"
                               "tap " + kUi + "/ControlPanel/Save/SaveButton\nwait-shared 120\n"
                               "wait-seconds 20\nfocus lost\nfocus gained\nwait-seconds 1\nquit\n";
    ASSERT_EQ(e2e::RunScenario(run, "", script, screen(),
                               [](app::DeviceProfile& device) {
                                   device.android.launchIntent.action = "android.intent.action.SEND";
                                   device.android.launchIntent.data = "content://com.example.gallery/DCIM/sideways.jpg";
                                   device.android.launchIntent.sender = "com.example.gallery";
                               }),
              0)
        << e2e::Read(run / "ostrel.log");

    const std::string log = e2e::Read(run / "ostrel.log");
    const std::string calls = e2e::Read(run / "persistent" / "android_calls.log");
    // Held until the last video closed, opened once.
    EXPECT_LT(At(log, "closing the onboarding"), At(log, "postprocess path - ")) << log;
    EXPECT_EQ(Count(log, "postprocess path - "), 1u) << log;
    EXPECT_EQ(Count(calls, "\"getPath\""), 1u) << calls;

    // Upright in the editor, which covers the screen with it.
    ExpectUpright(e2e::LoadPicture(shot), "the editor", true);
    // Handed back: the exported file, upright too; no sharing page, no rating prompt.
    const std::string back = "{\"target\":\"activity\",\"call\":\"returnResultOld\",\"path\":\"";
    const size_t from = At(calls, back);
    ASSERT_NE(from, std::string::npos) << calls;
    const std::string result = calls.substr(from + back.size(), calls.find('"', from + back.size()) - from - back.size());
    EXPECT_TRUE(fs::path(result).parent_path() == run / "cache" / "tempdata") << result;
    ExpectUpright(e2e::LoadPicture(result), "the result");
    EXPECT_EQ(Count(calls, "returnResult"), 1u) << calls;
    // A first show of the page always asks for the rating prompt: none was asked, no page showed.
    EXPECT_EQ(Count(calls, "StoreReview"), 0u) << calls;
    EXPECT_EQ(Count(log, "Path to result: "), 1u) << log;
    fs::remove_all(run);
}

// The companion application asks for the mask builder. On the very first start the request waits
// for the last onboarding video to close and replaces the default camera; on a later start the
// default camera opens and the builder opens over it 0.3 s after start.
TEST_P(IntentsRoadTest, TheCompanionsMaskBuilderActionWaitsForTheOnboardingOnlyOnTheFirstStart) {
    const fs::path run = testing_support::MakeTempFolder("intents-action");
    auto makeMask = [](app::DeviceProfile& device) {
        device.android.launchIntent.extras["ostrelAction"] = "actionMakeMask";
        device.android.launchIntent.sender = "com.velmorant.app";
    };
    const std::string opened = "[info] Mask builder: a new mask\n";

    ASSERT_EQ(e2e::RunScenario(run, "", "wait-seconds 2\n" + CloseOnboarding() + "wait-frames 3\nquit\n", screen(), makeMask), 0)
        << e2e::Read(run / "ostrel.log");
    std::string log = e2e::Read(run / "ostrel.log");
    EXPECT_LT(At(log, "[info] Action: actionMakeMask\n"), At(log, "closing the onboarding")) << log;
    EXPECT_LT(At(log, "closing the onboarding"), At(log, opened)) << log;
    EXPECT_EQ(Count(log, opened), 1u) << log;
    EXPECT_EQ(Count(log, "No pending action"), 0u) << "the default camera stays closed";

    ASSERT_EQ(e2e::RunScenario(run, "", "wait-seconds 0.2\nlog at 0.2 s\nwait-seconds 0.3\nlog at 0.5 s\nwait-frames 3\nquit\n",
                               screen(), makeMask),
              0)
        << e2e::Read(run / "ostrel.log");
    log = e2e::Read(run / "ostrel.log");
    EXPECT_LT(At(log, "No pending action"), At(log, "at 0.2 s")) << log;
    EXPECT_LT(At(log, "at 0.2 s"), At(log, opened)) << log;
    EXPECT_LT(At(log, opened), At(log, "at 0.5 s")) << log;
    EXPECT_EQ(Count(log, opened), 1u) << log;
    fs::remove_all(run);
}

// Saving without gallery write permission shows the no-permission tab; its settings button stores
// the file to save and the user leaves the application in the settings. The next start, with the
// permission granted there, shows the sharing page, saves the file into the album and clears the keys.
TEST_P(IntentsRoadTest, AGallerySaveRefusedBeforeASettingsVisitIsResumedAtTheNextStart) {
    const fs::path run = testing_support::MakeTempFolder("intents-resume");
    const std::string firstRun = SaveAndOpenTheSettings() + "wait-seconds 5\nlog still running\n";
    ASSERT_EQ(e2e::RunScenario(run, "", firstRun, screen(),
                               [&](app::DeviceProfile& device) {
                                   device.android.permissions[kWrite] = "denied";
                                   device.android.settingsVisit.endRun = true;
                               }),
              0)
        << e2e::Read(run / "ostrel.log");
    std::string log = e2e::Read(run / "ostrel.log");
    const std::string calls = e2e::Read(run / "persistent" / "android_calls.log");
    EXPECT_EQ(Count(log, "still running"), 0u) << "the run ends in the settings";
    EXPECT_NE(At(calls, "android.settings.APPLICATION_DETAILS_SETTINGS"), std::string::npos) << calls;
    // The state to resume names the exported photo, which waits outside the album.
    auto strings = [&] {
        return nlohmann::json::parse(e2e::Read(run / "persistent" / "prefs.json"), nullptr, false).value(
            "string", nlohmann::json::object());
    };
    nlohmann::json stored = strings();
    ASSERT_EQ(stored.value("PPSavedState", ""), "SaveToGallery") << stored;
    EXPECT_EQ(stored.value("PPSavedStateParam2", ""), "photo");
    const fs::path photo = stored.value("PPSavedStateParam", "");
    EXPECT_TRUE(fs::is_regular_file(photo)) << photo;
    EXPECT_EQ(AlbumFiles(run), std::vector<std::string>{}) << "nothing is saved without the permission";

    // Back from the settings with the permission, the application is started again.
    ASSERT_EQ(e2e::RunScenario(run, "", "wait-for " + kPage + "Saved 120\nwait-frames 3\nquit\n", screen(),
                               [&](app::DeviceProfile& device) { device.android.permissions[kWrite] = "granted"; }),
              0)
        << e2e::Read(run / "ostrel.log");
    log = e2e::Read(run / "ostrel.log");
    EXPECT_NE(At(log, "State loading: type is: photo"), std::string::npos) << log;
    EXPECT_EQ(AlbumFiles(run), std::vector<std::string>{photo.filename().string()});
    EXPECT_TRUE(fs::is_regular_file(photo)) << "the page still holds the photo for its other buttons";
    stored = strings();
    for (const char* key : {"PPSavedState", "PPSavedStateParam", "PPSavedStateParam2"})
        EXPECT_FALSE(stored.contains(key)) << key;
    fs::remove_all(run);
}

// The user grants the permission in the settings and comes back to the running application: the
// no-permission tab clears the stored state and saves the photo in place.
TEST_P(IntentsRoadTest, BackFromTheSettingsWithThePermissionTheTabSavesInPlace) {
    const fs::path run = testing_support::MakeTempFolder("intents-return");
    ASSERT_EQ(e2e::RunScenario(run, "", SaveAndOpenTheSettings() + "wait-for " + kPage + "Saved 120\nwait-frames 3\nquit\n", screen(),
                               [&](app::DeviceProfile& device) {
                                   device.android.permissions[kWrite] = "denied";
                                   device.android.settingsVisit.grant = kWrite;
                                   device.android.settingsVisit.returnAfterFrames = 30;
                               }),
              0)
        << e2e::Read(run / "ostrel.log");
    const std::string log = e2e::Read(run / "ostrel.log");
    const std::string shared = "[info] shared: ";
    const size_t at = At(log, shared);
    ASSERT_NE(at, std::string::npos) << log;
    const fs::path photo = log.substr(at + shared.size(), log.find('\n', at) - at - shared.size());
    EXPECT_EQ(AlbumFiles(run), std::vector<std::string>{photo.filename().string()});
    EXPECT_EQ(At(e2e::Read(run / "persistent" / "prefs.json"), "PPSavedState"), std::string::npos);
    fs::remove_all(run);
}

INSTANTIATE_TEST_SUITE_P(Screens, IntentsRoadTest, ::testing::ValuesIn(e2e::kScreens), e2e::ScreenName);
