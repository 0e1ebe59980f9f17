// The 3D sticker saved and uploaded: the robot imported and turned, its second clip chosen, a picked
// image on every material, the save form filled; the archive, the preview and the upload checked,
// then the stored object placed on the flat view and in the room plays the chosen clip.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/e2e/e2e_support.h"
#include "app/e2e/picture_checks.h"
#include "app/e2e/sticker3d_steps.h"
#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "engine/archive/zip_archive.h"
#include "engine/core/engine.h"
#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "support/engine_fixture.h"
#include "support/request_fields.h"
#include "support/robot_pick.h"
#include "support/temp_folder_listener.h"

namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing_support::FieldValues;

// Runs the app twice on one folder: the first run makes and uploads a sticker, the second places
// the stored object by the id that the service gave it. A second test makes the service answer one
// upload step wrongly and checks what must not happen afterwards. The tests steer the app by text
// scripts and read the outcome from its files, its log and the requests the service received. The
// service has to be started before a run, and the pick folder filled before the script names its
// files.
class Sticker3DSaveRoadTest : public e2e::ScreenRoadTest {
protected:
    // Passed to RunScenario as the device setup. With both permissions granted beforehand, no
    // permission question comes between the script's steps.
    static void GalleryGranted(app::DeviceProfile& profile) {
        profile.android.permissions["android.permission.READ_EXTERNAL_STORAGE"] = "granted";
        profile.android.permissions["android.permission.WRITE_EXTERNAL_STORAGE"] = "granted";
    }
    // Signed in from the upload button, past the onboarding, the robot picked: the transform step.
    static std::string ImportRobot(const fs::path& pick) {
        // The order is fixed: the sign-in steps end by waiting for the onboarding panel, and
        // PickRobot begins by tapping that panel's button. The text ends in a newline, so callers
        // can append commands directly.
        return e2e::SignInToSticker3D() + e2e::PickRobot(pick);
    }
};

// A floor under a camera half a metre up looking 35 degrees down.
constexpr const char* kFloor = R"({
  "version": 1,
  "trackingStartsAfter": 0.1,
  "camera": {"keys": [{"t": 0, "position": [0, 0.5, 0], "euler": [35, 0, 0]}]},
  "planes": [
    {"id": "floor", "alignment": "horizontalUp", "appearAt": 0.3,
     "pose": {"position": [0, 0, 1.5], "euler": [0, 0, 0]},
     "boundary": [[-2, -2], [2, -2], [2, 2], [-2, 2]]}
  ]
})";

TEST_P(Sticker3DSaveRoadTest, ChoosesAClipSavesUploadsAndPlacesIt) {
    const fs::path run = testing_support::MakeTempFolder("sticker3d-save");
    const fs::path pick = run / "pick";
    {
        testing_support::ResetDevice();
        // Textures need a live engine, so the samples and the stripes are made within this block;
        // the engine is gone before the app runs.
        engine::Engine engine;
        std::string why;
        ASSERT_TRUE(testing_support::WriteRobotPick(run, pick, &why)) << why;
        // Odd columns are white and even ones black, which gives four upright stripes of each
        // colour, one pixel wide.
        engine::Texture2D stripes(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) stripes.SetPixel(x, y, x % 2 ? engine::Color::white : engine::Color::black);
        ASSERT_TRUE(engine::files::WriteFileAtomic(pick / "stripes.png", engine::EncodeToPNG(stripes)));
    }
    devservice::DevService service;
    devservice::ServiceRoutes routes(service);
    std::string error;
    ASSERT_TRUE(service.Start(&error)) << error;
    const std::string view = "Sticker3DCanvas/ViewSetup/";
    const std::string form = "Sticker3DSaveCanvas/SaveForm/";
    const std::string shots = (run / "shots").string() + "/";
    // The single tap on TransformPanel/X is the 90-degree turn that the record is checked for.
    // Each wait-for holds the script until the next panel is there, since a tap needs its target
    // on the screen.
    const std::string script =
        ImportRobot(pick) + "tap Sticker3DCanvas/TransformPanel/X\ntap Sticker3DCanvas/TransformPanel/Next\n"
        "wait-for " + view + "AnimationsPanel/List/Content/AnimItem-Wave 60\nwait-seconds 0.5\n"
        "screenshot-ui PreviewCamera " + shots + "animations.png\ncheck-interface sticker3d-animations\n"
        "tap " + view + "AnimationsPanel/List/Content/AnimItem-Wave\n"
        "tap " + view + "Tabs/Materials\nwait-for " + view + "MaterialsPanel/SelectAll 10\n"
        "tap " + view + "MaterialsPanel/SelectAll\n"
        "tap " + view + "MaterialsPanel/Settings/Colour\nwait-for Sticker3DCanvas/ColorDialog 10\n"
        "tap Sticker3DCanvas/ColorDialog/Box/Choice-1\ntap Sticker3DCanvas/ColorDialog/Box/OK\n"
        "tap " + view + "MaterialsPanel/Settings/BaseTexture\n"
        "tap " + view + "TexturesPanel/AddImage\n"
        "pick-documents " + (pick / "stripes.png").string() + "\nwait-gone " + view + "TexturesPanel 30\n"
        "wait-seconds 0.5\nscreenshot-ui PreviewCamera " + shots + "materials.png\ncheck-interface sticker3d-materials\n"
        // The manual capture, looked at; the save below takes the automatic preview again.
        "tap " + view + "CaptureBtn\nwait-for " + view + "PreviewCreatingPanel/CaptureView 10\n"
        "screenshot-ui PreviewCamera " + shots + "capture.png\ncheck-interface sticker3d-capture\n"
        "tap " + view + "PreviewCreatingPanel/CaptureView/Capture\nwait-for " + view + "PreviewCreatingPanel/ResultView 10\n"
        "screenshot-ui PreviewCamera " + shots + "result.png\ncheck-interface sticker3d-result\n"
        "tap " + view + "Save\nwait-for " + form + "Title 10\n"
        "screenshot-ui PreviewCamera " + shots + "form.png\n"
        "tap " + form + "Title\ntype Robot\nsubmit\n"
        "tap " + form + "Hashtag\ntype robot\nsubmit\n"
        "tap " + form + "Hashtag\ntype wave\nsubmit\n"
        "tap " + form + "Save\n"
        "wait-for ComplexRecordingPanel 120\nwait-for UploadCanvas/UploadSucceeded 120\nquit\n";
    ASSERT_EQ(e2e::RunScenario(run, routes.BaseUrl(), script, screen(), GalleryGranted), 0) << e2e::Read(run / "ostrel.log");
    EXPECT_THAT(routes.violations(), ::testing::IsEmpty());

    // With exceptions turned off, text that does not parse becomes a discarded value, whose dump
    // lacks the key, so the check fails instead of throwing.
    const auto prefs = nlohmann::json::parse(e2e::Read(run / "persistent/prefs.json"), nullptr, false);
    EXPECT_THAT(prefs.dump(), HasSubstr("\"UploaderAnimationTip\""));
    // The record: version 2, turned 90 degrees about x, the chosen clip.
    const auto record = nlohmann::json::parse(e2e::Read(run / "persistent/ModelLoading/StickerData.json"), nullptr, false);
    // A discarded value is not an object, so the test stops here before any field is looked up.
    ASSERT_TRUE(record.is_object());
    std::vector<std::string> keys;
    for (auto it = record.begin(); it != record.end(); ++it) keys.push_back(it.key());
    // The lookup goes by the exact key, so the spelling has to match the one in the stored record.
    EXPECT_EQ(record["stiackerDataVersion"], 2);
    EXPECT_NEAR(record["finalRotation"]["x"].get<double>(), 90, 0.1);
    EXPECT_EQ(record["selectedAnim"], "Wave");
    EXPECT_EQ(record["animation"], "");
    EXPECT_EQ(e2e::Read(run / "persistent/ModelLoading/robot.gltf"), e2e::Read(pick / "Robot.gltf.bin"))
        << "material edits are not saved";

    // The cache must end up with exactly one archive and one picture, although the script took a
    // manual capture before the save made its own preview.
    std::vector<fs::path> archives, previews;
    for (const auto& entry : fs::directory_iterator(run / "cache")) {
        if (entry.path().extension() == ".zip") archives.push_back(entry.path());
        if (entry.path().extension() == ".png") previews.push_back(entry.path());
    }
    ASSERT_EQ(archives.size(), 1u);
    ASSERT_EQ(previews.size(), 1u);
    const auto listing = engine::ZipArchive::ListEntries(archives[0]);
    ASSERT_TRUE(listing) << listing.error;
    std::set<std::string> names;
    // Folder entries are left out so that the set compares files alone, whatever their order in
    // the archive.
    for (const auto& entry : listing.entries)
        if (!entry.isDirectory) names.insert(entry.name);
    // The picked skin.png lay beside the model but is stored under textures/, where the model
    // refers to it. The picked stripes.png is absent, in line with the material edits not being
    // saved.
    EXPECT_EQ(names, (std::set<std::string>{"robot.gltf", "robot.bin", "textures/skin.png", "StickerData.json"}));
    const auto preview = e2e::LoadPicture(previews[0]);
    ASSERT_EQ(preview.width, 1024);
    ASSERT_EQ(preview.height, 1024);

    // Points into the local copy of the requests made on the next line, so it stays valid for the
    // checks below. If several requests matched, the last would be kept.
    const devservice::Request* media = nullptr;
    const auto requests = service.requests();
    for (const auto& r : requests)
        if (r.method == "POST" && r.path == "/api/media") media = &r;
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(FieldValues(*media, "media_3d[title]"), std::vector<std::string>{"Robot"});
    EXPECT_EQ(FieldValues(*media, "media_3d[type]"), std::vector<std::string>{"media_3d"});
    EXPECT_EQ(FieldValues(*media, "media_3d[is_standalone]"), std::vector<std::string>{"true"});
    // The tags arrive newest first: robot was typed before wave.
    EXPECT_EQ(FieldValues(*media, "media_3d[tags][]"), (std::vector<std::string>{"wave", "robot"}));
    const auto items = routes.media();
    ASSERT_EQ(items.size(), 1u);
    // The id names the object's folder on the device and is what choose-model takes in the second
    // run.
    const std::string id = std::to_string(items[0].id);
    for (const char* file : {"robot.gltf", "robot.bin", "textures/skin.png", "StickerData.json"})
        EXPECT_TRUE(fs::exists(run / "persistent/3DObjects" / id / "object" / file)) << file;

    // The stored object on both placers, in the next run: each plays the chosen clip.
    ASSERT_TRUE(engine::files::WriteFileAtomic(run / "floor.json", kFloor));
    // The profile only points to the floor file, so both must exist before the second run, which
    // receives the profile through --profile.
    ASSERT_TRUE(engine::files::WriteFileAtomic(run / "profile.json",
                                               "{\"arWorld\": \"" + (run / "floor.json").string() + "\"}"));
    const std::string buttons = "ARInstantiateController/ARPlacementCanvas/Placing3DBtns";
    // The front camera leads to the flat placer and the AR camera to the one in the room. In
    // kFloor the middle of the view meets the floor about 0.5 / tan(35°) = 0.71 m ahead, well
    // inside the plane, which reaches from z = -0.5 to 3.5.
    const std::string placing =
        "wait-frames 3\nopen-camera front\nwait-seconds 2.5\nchoose-model " + id +
        "\nwait-for ObjectPlacingIn2DManager/FlatPlacingCanvas/PlacingPanel 30\n"
        "screenshot ObjectsCamera " + shots + "flat.png\n"
        "open-camera ar\nwait-seconds 1.5\nchoose-model " + id + "\nwait-for " + buttons + " 120\n"
        "tap " + buttons + "/Place\nwait-frames 3\nscreenshot ARCamera " + shots + "ar.png\nquit\n";
    // Takes away the first run's log, so the clip lines found below can only come from placing the
    // object.
    fs::remove(run / "ostrel.log");
    ASSERT_EQ(e2e::RunScenario(run, routes.BaseUrl(), placing, screen(), GalleryGranted, {"--profile", (run / "profile.json").string()}),
              0)
        << e2e::Read(run / "ostrel.log");
    const std::string log = e2e::Read(run / "ostrel.log");
    const size_t first = log.find("Playing clip Wave");
    // Must hold before the next search: npos + 1 wraps round to 0, and that search would start
    // again from the beginning.
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_NE(log.find("Playing clip Wave", first + 1), std::string::npos) << "both placers play the chosen clip";
    service.Stop();
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}

// The storage answers the archive's form with 201 where 204 is agreed: the camera screen says the
// upload failed, no media is made and nothing is unpacked; the saved record stays in place.
TEST_P(Sticker3DSaveRoadTest, AStorageFormAnswerOf201FailsTheUploadVisibly) {
    const fs::path run = testing_support::MakeTempFolder("sticker3d-save-201");
    const fs::path pick = run / "pick";
    {
        testing_support::ResetDevice();
        engine::Engine engine;
        std::string why;
        ASSERT_TRUE(testing_support::WriteRobotPick(run, pick, &why)) << why;
    }
    devservice::DevService service;
    devservice::ServiceRoutes routes(service);
    std::string error;
    ASSERT_TRUE(service.Start(&error)) << error;
    // Only this one POST is altered; the service's other answers stay as they are, so the run gets
    // as far as the storage form before it fails.
    service.SetFault("POST", devservice::ServiceRoutes::kStorageFormPattern, devservice::Fault::StatusCode(201));
    const std::string form = "Sticker3DSaveCanvas/SaveForm/";
    // No clip or material is touched here; waiting for the Wave entry just makes sure the model's
    // setup view is filled before Save is tapped.
    const std::string script =
        ImportRobot(pick) + "tap Sticker3DCanvas/TransformPanel/Next\n"
        "wait-for Sticker3DCanvas/ViewSetup/AnimationsPanel/List/Content/AnimItem-Wave 60\n"
        "tap Sticker3DCanvas/ViewSetup/Save\nwait-for " + form + "Title 10\n"
        "tap " + form + "Title\ntype Robot\nsubmit\ntap " + form + "Save\n"
        "wait-for ComplexRecordingPanel 120\nwait-for UploadCanvas/UploadFailed 120\n"
        "screenshot-ui ObjectsCamera " + (run / "failed.png").string() + "\nquit\n";
    // The run itself still has to end with 0: a failed upload is a state the app shows, not a
    // reason for the script to stop.
    ASSERT_EQ(e2e::RunScenario(run, routes.BaseUrl(), script, screen(), GalleryGranted), 0) << e2e::Read(run / "ostrel.log");
    EXPECT_THAT(e2e::Read(run / "ostrel.log"), HasSubstr("storage form answered 201"));
    bool formPosted = false;
    for (const auto& r : service.requests()) {
        EXPECT_FALSE(r.method == "POST" && r.path == "/api/media") << "no media for a failed upload";
        // Remembers whether the form was reached at all. Without this, an upload that never
        // started would also pass the check for no media.
        formPosted = formPosted || r.path == devservice::ServiceRoutes::kStorageFormPattern;
    }
    EXPECT_TRUE(formPosted);
    EXPECT_TRUE(routes.media().empty());
    std::error_code ec;
    // With the error code given, a missing 3DObjects folder yields an empty loop instead of an
    // exception, and that counts as nothing unpacked.
    for (const auto& entry : fs::directory_iterator(run / "persistent/3DObjects", ec))
        EXPECT_FALSE(fs::exists(entry.path() / "object/robot.gltf")) << "nothing unpacked: " << entry.path();
    EXPECT_TRUE(fs::is_regular_file(run / "persistent/ModelLoading/StickerData.json"));
    EXPECT_TRUE(fs::is_regular_file(run / "persistent/ModelLoading/robot.gltf"));
    service.Stop();
    // Kept on failure, with the log and failed.png inside.
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}

// Both tests run once for each entry of kScreens, and ScreenName supplies the suffix that tells
// the runs apart.
INSTANTIATE_TEST_SUITE_P(Screens, Sticker3DSaveRoadTest, ::testing::ValuesIn(e2e::kScreens), e2e::ScreenName);

}  // namespace
