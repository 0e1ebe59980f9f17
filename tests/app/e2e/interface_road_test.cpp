#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/e2e/e2e_support.h"
#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "support/temp_folder.h"

namespace {
namespace fs = std::filesystem;

const std::string kUi = "PostprocessCanvas/PostprocessUI";
const std::string kSwitch = "AccountCanvas/SignInSwitch/SwitchPanel";
const std::string kSearch = "LibraryCanvas/SearchFrame/LibrarySearch";

// A screen of the table: the steps that reach it through the interface from the one before it.
struct InterfaceScreen {
    const char* name;
    std::string steps;
};

const std::vector<InterfaceScreen>& Screens() {
    static const std::vector<InterfaceScreen> screens{
        {"camera-front", "open-camera front\nwait-seconds 1.5\n"},
        {"camera-rear", "tap ComplexRecordingPanel/ChangeCameraButton\nwait-seconds 1.5\n"},
        {"camera-ar", "tap ComplexRecordingPanel/ContentStrip/MainButtons/Objects\nwait-seconds 1.5\n"},
        {"ar-question",
         "tap ComplexRecordingPanel/ContentStrip/ARSwitch\nwait-for ComplexRecordingPanel/ContentStrip/FromArQuestion 60\n"
         "wait-frames 2\n"},
        {"side-panel",
         "tap ComplexRecordingPanel/ContentStrip/FromArQuestion/Ok\nwait-seconds 1.5\nside-panel models\nwait-frames 3\n"},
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
        {"editor",
         "tap AccountCanvas/SignUpPanel/Close\nwait-frames 3\n"
         "tap ComplexRecordingPanel/Shutter/Track/RecordingButton\nwait-for " + kUi + "/ControlPanel 120\nwait-frames 3\n"},
        {"editor-text", "tap " + kUi + "/Tools/AddText\nwait-frames 2\ntype Hello there\nwait-frames 1\nkeyboard-submit\nwait-frames 2\n"},
        {"picker", "tap " + kUi + "/Deselect\nwait-frames 2\ntap " + kUi + "/Tools/AddSticker\nwait-seconds 2\nwait-idle 120\n"},
    };
    return screens;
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

class InterfaceRoadTest : public e2e::ScreenRoadTest {};

// Every screen of the table, reached by taps as a user reaches it, passes the interface check at
// every size, and its screenshot is saved in the run folder.
TEST_P(InterfaceRoadTest, EveryScreenPassesTheInterfaceCheck) {
    auto run = testing_support::MakeTempFolder("interface-run");
    devservice::DevService service;
    devservice::ServiceRoutes routes(service);
    routes.AddMedia({.id = 5001, .title = "Bunny by Ann", .tags = {"rabbit"}});
    std::string error;
    ASSERT_TRUE(service.Start(&error)) << error;

    std::string script = "wait-frames 3\nwait-idle 120\n";
    for (const auto& s : Screens()) script += s.steps + "check-interface " + s.name + "\n";
    script += "quit\n";
    e2e::RunScenario(run, routes.BaseUrl(), script, screen());
    const std::string log = e2e::Read(run / "ostrel.log");
    // The screenshots outlive the run folder, beside the tests, for anyone to look at.
    std::error_code ec;
    const fs::path kept = fs::current_path() / "interface-shots" / screen().Arg();
    fs::remove_all(kept, ec);
    fs::create_directories(kept.parent_path(), ec);
    fs::copy(run / "interface", kept, fs::copy_options::recursive, ec);
    for (const auto& s : Screens()) {
        const std::string lines = CheckLines(log, s.name);
        EXPECT_NE(lines.find("interface " + std::string(s.name) + ": passes"), std::string::npos)
            << s.name << " at " << screen().Arg() << ":\n"
            << (lines.empty() ? "not reached; the log ends:\n" + log.substr(log.size() > 3000 ? log.size() - 3000 : 0) : lines);
        EXPECT_TRUE(fs::exists(run / "interface" / (std::string(s.name) + ".png"))) << s.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, InterfaceRoadTest, ::testing::ValuesIn(kSizes), e2e::ScreenName);
}  // namespace
