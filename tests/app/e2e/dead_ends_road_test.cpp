// Screens a user could reach with no way on or back, gone through by taps at each screen size: the gallery's permission panel and its settings trip, a shared photo that does not open on a
// first start, the back key while typing in the editor, and the way back from the 3D-sticker scene.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/e2e/e2e_support.h"
#include "app/e2e/picture_checks.h"
#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "engine/core/engine.h"
#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "support/engine_fixture.h"

namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string kRead = "android.permission.READ_EXTERNAL_STORAGE";
const std::string kPanel = "StoragePermissionCanvas/StoragePermissionPanel";
const std::string kOnboarding = "OnboardingCanvas/OnbordingVideos/";
const std::string kUi = "PostprocessCanvas/PostprocessUI";
const std::string kText = "PostprocessCanvas/PostprocessPanel/Elements/TextTemplate(Clone)";

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

std::string Prefs(const fs::path& run, const std::string& key) {
    auto prefs = nlohmann::json::parse(e2e::Read(run / "persistent" / "prefs.json"), nullptr, false);
    if (!prefs.is_object()) return "";
    return prefs.value("string", nlohmann::json::object()).value(key, "");
}

bool AlbumHasAFile(const fs::path& run) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(run / "gallery" / "Velmorant", ec))
        if (entry.is_regular_file()) return true;
    return false;
}

// The gallery button with the read permission refused: the panel shows, its settings button
// opens the system settings.
std::string DeniedPickToTheSettings() {
    return "wait-frames 3\nopen-camera ar\nwait-seconds 1.5\n"
           "tap ComplexRecordingPanel/PickFromGallery\nwait-for " + kPanel + " 120\n"
           "tap " + kPanel + "/OpenSettings\n";
}

class DeadEndsRoadTest : public e2e::ScreenRoadTest {};
}  // namespace

// Granted in the settings and back in the application, the pick the user asked for opens; left in
// the settings, the next start resumes the pick; "Not now" closes the panel.
TEST_P(DeadEndsRoadTest, TheGalleryPermissionPanelLeadsToTheSettingsAndBack) {
    const fs::path run = testing_support::MakeTempFolder("dead-ends-permission");
    const fs::path photo = run / "photo.png";
    {
        engine::Engine encoder;
        engine::Texture2D picture(64, 48);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) picture.SetPixel(x, y, engine::Color::red);
        ASSERT_TRUE(engine::files::WriteFileAtomic(photo, engine::EncodeToPNG(picture)));
    }
    // Back with the permission: the panel goes and the picker opens with the user's photo.
    ASSERT_EQ(e2e::RunScenario(run, "", "pick " + photo.string() + "\n" + DeniedPickToTheSettings() +
                                            "wait-seconds 2\nwait-frames 3\nquit\n", screen(),
                               [&](app::DeviceProfile& device) {
                                   device.android.permissions[kRead] = "denied";
                                   device.android.settingsVisit.grant = kRead;
                                   device.android.settingsVisit.returnAfterFrames = 20;
                               }),
              0)
        << e2e::Read(run / "ostrel.log");
    std::string log = e2e::Read(run / "ostrel.log");
    EXPECT_THAT(log, HasSubstr("Media Received :" + (run / "cache" / "received").string()));
    EXPECT_THAT(e2e::Read(run / "persistent" / "android_calls.log"), HasSubstr("APPLICATION_DETAILS_SETTINGS"));
    EXPECT_EQ(Prefs(run, "PPSavedState"), "") << "cleared on the return";

    // Left in the settings: the state is kept, and the next start opens the picker.
    fs::remove(run / "persistent" / "android_calls.log");
    ASSERT_EQ(e2e::RunScenario(run, "", DeniedPickToTheSettings() + "wait-seconds 5\nlog still running\n", screen(),
                               [&](app::DeviceProfile& device) {
                                   device.android.permissions[kRead] = "denied";
                                   device.android.settingsVisit.endRun = true;
                               }),
              0)
        << e2e::Read(run / "ostrel.log");
    EXPECT_THAT(e2e::Read(run / "ostrel.log"), Not(HasSubstr("still running")));
    EXPECT_EQ(Prefs(run, "PPSavedState"), "BackgroundPicking");
    fs::remove(run / "persistent" / "android_calls.log");
    ASSERT_EQ(e2e::RunScenario(run, "", "wait-seconds 2\nquit\n", screen(),
                               [&](app::DeviceProfile& device) { device.android.permissions[kRead] = "granted"; }),
              0)
        << e2e::Read(run / "ostrel.log");
    EXPECT_THAT(e2e::Read(run / "persistent" / "android_calls.log"), HasSubstr("\"PickMedia\""));
    EXPECT_EQ(Prefs(run, "PPSavedState"), "");

    // Not now: the panel closes and the camera screen is there again.
    ASSERT_EQ(e2e::RunScenario(run, "",
                               "wait-frames 3\nopen-camera ar\nwait-seconds 1.5\n"
                               "tap ComplexRecordingPanel/PickFromGallery\nwait-for " + kPanel + " 120\n"
                               "tap " + kPanel + "/Close\nwait-frames 2\n"
                               "tap ComplexRecordingPanel/PickFromGallery\nwait-for " + kPanel + " 120\nquit\n", screen(),
                               [&](app::DeviceProfile& device) { device.android.permissions[kRead] = "denied"; }),
              0)
        << e2e::Read(run / "ostrel.log");
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}

// A photo shared on the very first start that does not decode: after the onboarding the message
// shows and the default camera opens, so the shutter takes a real photo.
TEST_P(DeadEndsRoadTest, ASharedPhotoThatFailsOnAFirstStartLeavesTheCameraOpen) {
    const fs::path run = testing_support::MakeTempFolder("dead-ends-broken-share");
    fs::create_directories(run / "shared" / "DCIM");
    ASSERT_TRUE(engine::files::WriteFileAtomic(run / "shared" / "DCIM" / "broken.jpg", std::string_view("not a picture")));
    const fs::path shot = run / "photo.png";
    const std::string script = "wait-seconds 1\n"
                               "tap " + kOnboarding + "StepOnePanel/StepOneNext\n"
                               "tap " + kOnboarding + "StepTwoPanel/StepTwoNext\n"
                               "tap " + kOnboarding + "StepThreePanel/StepThreeNext\n"
                               "wait-for ErrorCanvas/ErrorMessage 120\nwait-seconds 2\n"
                               "tap ComplexRecordingPanel/Shutter/Track/RecordingButton\n"
                               "wait-for " + kUi + "/ControlPanel 120\nwait-frames 2\n"
                               "screenshot PostprocessCamera " + shot.string() + "\nquit\n";
    ASSERT_EQ(e2e::RunScenario(run, "", script, screen(),
                               [](app::DeviceProfile& device) {
                                   device.android.launchIntent.action = "android.intent.action.SEND";
                                   device.android.launchIntent.data = "content://com.example.gallery/DCIM/broken.jpg";
                                   device.android.launchIntent.sender = "com.example.gallery";
                               }),
              0)
        << e2e::Read(run / "ostrel.log");
    const std::string log = e2e::Read(run / "ostrel.log");
    const size_t failed = log.find("cannot be opened in the editor");
    ASSERT_NE(failed, std::string::npos) << log;
    EXPECT_NE(log.find("Open recording panel params", failed), std::string::npos) << "the default camera opens";
    EXPECT_GT(e2e::MostColour(e2e::LoadPicture(shot)), 60) << "the photo shows what the camera sees";
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}

// The back key while typing a text on a photo only closes the keyboard: the edit stays and saves;
// the next back leaves the editor.
TEST_P(DeadEndsRoadTest, BackWhileTypingClosesOnlyTheKeyboard) {
    const fs::path run = testing_support::MakeTempFolder("dead-ends-typing");
    const std::string script = "wait-frames 2\nopen-camera front\nwait-seconds 2\n"
                               "tap ComplexRecordingPanel/Shutter/Track/RecordingButton\n"
                               "wait-for " + kUi + "/ControlPanel 120\n"
                               "tap " + kUi + "/Tools/AddText\nwait-frames 2\ntype Hello\nwait-frames 1\n"
                               "back\nwait-frames 3\nlog road: typed and backed\n"
                               "wait-for " + kText + " 10\ntap " + kUi + "/Deselect\n"
                               "tap " + kUi + "/ControlPanel/Save/SaveButton\nwait-shared 120\nquit\n";
    ASSERT_EQ(e2e::RunScenario(run, "", script, screen()), 0) << e2e::Read(run / "ostrel.log");
    EXPECT_TRUE(AlbumHasAFile(run)) << "the photo with its text was saved";

    const std::string leave = "wait-frames 2\nopen-camera front\nwait-seconds 2\n"
                              "tap ComplexRecordingPanel/Shutter/Track/RecordingButton\n"
                              "wait-for " + kUi + "/ControlPanel 120\n"
                              "tap " + kUi + "/Tools/AddText\nwait-frames 2\ntype Hello\nwait-frames 1\n"
                              "back\nwait-frames 3\nback\nwait-frames 3\n"
                              "wait-for ComplexRecordingPanel/PickFromGallery 120\nquit\n";
    ASSERT_EQ(e2e::RunScenario(run, "", leave, screen()), 0) << e2e::Read(run / "ostrel.log");
    EXPECT_THAT(e2e::Read(run / "ostrel.log"), HasSubstr("Open recording panel request"));
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}

// A signed-in user's Upload in the models column opens the 3D-sticker scene; its Back button and
// the back key each return to the camera screen.
TEST_P(DeadEndsRoadTest, TheUploadSceneLeadsBackToTheCameraScreen) {
    const fs::path run = testing_support::MakeTempFolder("dead-ends-upload");
    devservice::DevService service;
    devservice::ServiceRoutes routes(service);
    std::string error;
    ASSERT_TRUE(service.Start(&error)) << error;
    // The models column as the carousel's category builds it; its Upload button is tapped.
    const std::string upload = "side-panel models\nwait-frames 2\n"
                               "tap ComplexRecordingPanel/SidePanel/Upload\nwait-for Sticker3DCanvas/Back 120\n";
    const std::string script = "wait-frames 3\ntap ComplexRecordingPanel/AccountButton\n" + e2e::EmailSignIn("secret") +
                               "wait-for AccountCanvas/SignedInNotice 120\nwait-seconds 1\n"
                               "open-camera front\nwait-seconds 2\n" + upload +
                               "log road: upload scene by tap\ntap Sticker3DCanvas/Back\n"
                               "wait-for ComplexRecordingPanel/PickFromGallery 120\nwait-seconds 1\n"
                               "open-camera front\nwait-seconds 2\n" + upload +
                               "log road: upload scene by back\nback\n"
                               "wait-for ComplexRecordingPanel/PickFromGallery 120\nwait-seconds 1\nquit\n";
    ASSERT_EQ(e2e::RunScenario(run, routes.BaseUrl(), script, screen()), 0) << e2e::Read(run / "ostrel.log");
    EXPECT_EQ(Count(e2e::Read(run / "ostrel.log"), "Back from the 3D-sticker scene"), 2u);
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}

INSTANTIATE_TEST_SUITE_P(Screens, DeadEndsRoadTest, ::testing::ValuesIn(e2e::kScreens), e2e::ScreenName);
