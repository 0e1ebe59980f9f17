#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/e2e/ar_road_support.h"
#include "app/e2e/e2e_support.h"
#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "support/temp_folder.h"

namespace {
namespace fs = std::filesystem;

const std::string kUi = "PostprocessCanvas/PostprocessUI";
const std::string kSwitch = "AccountCanvas/SignInSwitch/SwitchPanel";
const std::string kSearch = "LibraryCanvas/SearchFrame/LibrarySearch";
const std::string kNext = "OnboardingCanvas/OnbordingVideos/";
const std::string kQuestion = "ComplexRecordingPanel/ContentStrip/FromArQuestion";
const std::string kFlat = "ObjectPlacingIn2DManager/FlatPlacingCanvas/PlacingPanel";
const std::string kHand = "ARInstantiateController/ARPlacementCanvas/Placing3DBtns";
const std::string kCrop = "CropCanvas/CropScreen";
// A text of 120 characters, wrapped on the screen and in the saved photo.
const std::string kLongText =
    "A long caption typed over the photo, to see that it wraps inside the screen and reads as well here as in the saved photo";
// The model placed in the room and on the flat view.
constexpr int kCube = 5002;

// A screen of the table: the steps that reach it through the interface from the one before it.
struct InterfaceScreen {
    const char* name;
    std::string steps;
};

// Every screen a user meets, in the order one run reaches them; the picker slides away after a tap
// above it.
std::vector<InterfaceScreen> Screens(const e2e::ScreenSize& size) {
    const std::string cube = std::to_string(kCube);
    const std::string abovePicker = std::to_string(size.width / 2) + " " + std::to_string(size.height * 9 / 10);
    return {
        {"onboarding", "wait-frames 2\n"},
        {"camera-front",
         "tap " + kNext + "StepOnePanel/StepOneNext\ntap " + kNext + "StepTwoPanel/StepTwoNext\n"
         "tap " + kNext + "StepThreePanel/StepThreeNext\nwait-frames 3\nopen-camera front\nwait-seconds 1.5\n"},
        {"camera-rear", "tap ComplexRecordingPanel/ChangeCameraButton\nwait-seconds 1.5\n"},
        {"camera-ar", "tap ComplexRecordingPanel/ContentStrip/MainButtons/Objects\nwait-seconds 1.5\n"},
        {"ar-question", "tap ComplexRecordingPanel/ContentStrip/ARSwitch\nwait-for " + kQuestion + " 60\nwait-frames 2\n"},
        // Without the camera the start panel stays up until it is allowed.
        {"start-panel",
         "permission CAMERA denied\ntap " + kQuestion + "/Ok\nwait-for StartPanelCanvas/PanelPicking 60\nwait-seconds 1\n"},
        {"flat-placing",
         "permission CAMERA granted\ntap StartPanelCanvas/PanelPicking/Masks\nwait-seconds 1.5\nchoose-model " + cube +
             "\nwait-for " + kFlat + " 120\nwait-frames 3\n"},
        {"side-panel", "tap " + kFlat + "/Save\nwait-frames 3\nside-panel models\nwait-frames 3\n"},
        {"library-search",
         "tap ComplexRecordingPanel/SidePanel/Explore\nwait-for " + kSearch + " 120\nwait-idle 120\nwait-seconds 1\n"},
        {"library-preview",
         "tap " + kSearch + "/Results/Grid/Content/ResultCell(Clone)\nwait-for LibraryCanvas/ItemPreview/Card 120\n"
         "wait-idle 120\nwait-seconds 1\n"},
        {"sign-in-entry",
         "tap LibraryCanvas/ItemPreview/Card/Back\nwait-frames 3\ntap " + kSearch + "/Close\nwait-frames 3\n"
         "tap ComplexRecordingPanel/AccountButton\nwait-for " + kSwitch + " 120\nwait-frames 2\n"},
        {"sign-in-form", "tap " + kSwitch + "/NewLogin\nwait-for AccountCanvas/SignInPanel 120\nwait-frames 2\n"},
        {"sign-up-form", "tap AccountCanvas/SignInPanel/SignUp\nwait-for AccountCanvas/SignUpPanel 120\nwait-frames 2\n"},
        // The model in hand with the gizmo's rotation.
        {"ar-placing",
         "tap AccountCanvas/SignUpPanel/Close\nwait-frames 3\nopen-camera ar\nwait-seconds 1.5\nchoose-model " + cube +
             "\nwait-for " + kHand + " 120\nwait-frames 3\ntap " + kHand + "/Rotate\nwait-frames 3\n"},
        {"editor",
         "tap " + kHand + "/Place\nwait-frames 3\n"
         "tap ComplexRecordingPanel/Shutter/Track/RecordingButton\nwait-for " + kUi + "/ControlPanel 120\nwait-frames 3\n"},
        {"editor-text",
         "tap " + kUi + "/Tools/AddText\nwait-frames 2\ntype " + kLongText + "\nwait-frames 1\nkeyboard-submit\nwait-frames 2\n"},
        {"crop", "tap " + kUi + "/Deselect\nwait-frames 2\ntap " + kUi + "/Tools/Crop\nwait-for " + kCrop + " 120\nwait-frames 2\n"},
        {"picker", "tap " + kCrop + "/Cancel\nwait-frames 2\ntap " + kUi + "/Tools/AddSticker\nwait-seconds 2\nwait-idle 120\n"},
        {"sharing-page",
         "touch " + abovePicker + "\nwait-seconds 1\ntap " + kUi + "/ControlPanel/Save/SaveButton\nwait-shared 120\nwait-frames 3\n"},
        {"albums",
         "tap SharingCanvas/SharingPage/Saved/SaveToAlbum\n" + e2e::EmailSignIn("secret") +
             "wait-for UploadCanvas/AlbumPicker/Albums/Grid/Content/Album-8 120\nwait-frames 3\n"},
    };
}

// The log's lines about one screen's check.
std::string CheckLines(const std::string& log, const std::string& name) {
    std::string lines;
    for (const std::string& line : e2e::Lines(log))
        if (line.find("interface " + name + ":") != std::string::npos) lines += line + "\n";
    return lines;
}

const std::vector<e2e::ScreenSize> kSizes{{"Default", 1080, 1920}, {"Medium", 720, 1280}, e2e::kSmallScreen,
                                          {"Landscape", 1920, 1080}};

// The default phone has a camera cut-out at the top and rounded corners at the bottom; the others
// have the whole screen.
void SafeArea(const e2e::ScreenSize& size, app::DeviceProfile& device) {
    if (size.width == 1080 && size.height == 1920) device.safeArea = {.left = 0, .bottom = 48, .right = 0, .top = 96};
}

class InterfaceRoadTest : public e2e::ScreenRoadTest {};

// Every screen of the table, reached by taps as a user reaches it, passes the interface check at
// every size, and its screenshot is saved in the run folder.
TEST_P(InterfaceRoadTest, EveryScreenPassesTheInterfaceCheck) {
    auto run = testing_support::MakeTempFolder("interface-run");
    devservice::DevService service;
    devservice::ServiceRoutes routes(service);
    routes.AddMedia({.id = 5001, .title = "Bunny by Ann", .tags = {"rabbit"}});
    routes.PutFile("archives/cube.zip", ar_road::StandingCubeArchive(run / "package"), "application/zip");
    routes.AddMedia({.id = kCube, .title = "Cube", .archive = "archives/cube.zip"});
    routes.AddAlbum({.id = 8, .title = "Holidays"});
    std::string error;
    ASSERT_TRUE(service.Start(&error)) << error;

    const std::vector<InterfaceScreen> screens = Screens(screen());
    std::string script = "wait-frames 3\nwait-idle 120\n";
    for (const auto& s : screens) script += s.steps + "check-interface " + s.name + "\n";
    script += "quit\n";
    e2e::RunScenario(run, routes.BaseUrl(), script, screen(), [&](app::DeviceProfile& device) { SafeArea(screen(), device); });
    const std::string log = e2e::Read(run / "ostrel.log");
    // The screenshots outlive the run folder, beside the tests, for anyone to look at.
    std::error_code ec;
    const fs::path kept = fs::current_path() / "interface-shots" / screen().Arg();
    fs::remove_all(kept, ec);
    fs::create_directories(kept.parent_path(), ec);
    fs::copy(run / "interface", kept, fs::copy_options::recursive, ec);
    // The saved photo, with the long text, beside them.
    bool photoKept = false;
    for (const auto& entry : fs::directory_iterator(run / "gallery" / "Velmorant", ec))
        if (entry.path().extension() == ".jpg" || entry.path().extension() == ".png")
            photoKept = fs::copy_file(entry.path(), kept / ("saved-photo" + entry.path().extension().string()), ec);
    EXPECT_TRUE(photoKept) << "the sharing page's photo is in the album";
    for (const auto& s : screens) {
        const std::string lines = CheckLines(log, s.name);
        EXPECT_NE(lines.find("interface " + std::string(s.name) + ": passes"), std::string::npos)
            << s.name << " at " << screen().Arg() << ":\n"
            << (lines.empty() ? "not reached; the log ends:\n" + log.substr(log.size() > 3000 ? log.size() - 3000 : 0) : lines);
        EXPECT_TRUE(fs::exists(run / "interface" / (std::string(s.name) + ".png"))) << s.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, InterfaceRoadTest, ::testing::ValuesIn(kSizes), e2e::ScreenName);
}  // namespace
