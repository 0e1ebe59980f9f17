/*
 * Drives two debug panels through their buttons and sliders and checks the captions, log lines,
 * tracker status and raised events that result. The configuration switcher steps through a list of
 * names, turns each into a .cfg path in the persistent folder and restarts the native tracker with
 * it, so its tests copy bundled configurations there first. The eye position panel passes its
 * slider values on through a static event, which each new panel replaces.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/gui/rect_transform.h"
#include "facetracking/tracker/visage_native.h"
#include "platform/facetracker/face_tracker_abi.h"
#include "support/engine_fixture.h"
#include "tools/debug/debug_tracker_panels.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// UI objects need a RectTransform from the moment they are created, so it is handed to CreateWith
// here.
GameObject& UiObject(const std::string& name) {
    return GameObject::CreateWith(std::make_unique<RectTransform>(), name, nullptr);
}

class DebugTrackerPanelsTest : public testing_support::EngineTest {
protected:
    // The tracker fills four status values through the pointer, so the array must not be made
    // shorter. The tests look at the first.
    std::array<int, 4> Status() {
        std::array<int, 4> status{};
        FaceTracker::VisageNative::Library().GetTrackerStatus(status.data());
        return status;
    }
};

TEST_F(DebugTrackerPanelsTest, ConfigSwitcherRestartsTheTrackerWithPlainNamesOnly) {
    const fs::path bundled = fs::path(OSTREL_ASSETS_DIR) / "Visage Tracker" / "Head Tracker.cfg";
    ASSERT_TRUE(files::WriteFileAtomic(persistent() / "head.cfg", *files::ReadTextFile(bundled)));
    auto& go = UiObject("Switcher");
    auto& switcher = go.AddComponent<cobfigSwitcher>();
    // The switcher starts at index 0, so the first click tries "../head", the second "head", and
    // the third wraps round to "absent".
    switcher.configs = {"absent", "../head", "head"};
    switcher.switchButton = &UiObject("Next").AddComponent<Button>();
    switcher.debugText = &UiObject("Caption").AddComponent<Text>();
    LogCapture log;
    // Lets the component start, so that the button's event reaches it.
    Frames(1);

    switcher.switchButton->onClick.Raise();  // "../head": refused, the tracker left alone
    EXPECT_EQ(switcher.debugText->text(), "../head: not a configuration name");
    switcher.switchButton->onClick.Raise();
    EXPECT_EQ(switcher.debugText->text(), "head");
    EXPECT_TRUE(log.Contains("Tracker configuration " + (persistent() / "head.cfg").string()));
    // 8 by 8 pixels at one byte each make 64 bytes, filled with an even grey. One processed frame
    // and a Track call are needed before the status can show that tracking works.
    std::vector<uint8_t> frame(64, 128);
    FaceTracker::VisageNative::Library().ProcessFrame(frame.data(), 8, 8, platform::facetracker::kFrameFormatR8, 0);
    FaceTracker::VisageNative::Library().Track();
    EXPECT_EQ(Status()[0], platform::facetracker::kStatusTracked);

    switcher.switchButton->onClick.Raise();  // back to the first name, whose file is missing
    // The index moves on even though the file cannot be read, and the tracker is left not ready
    // instead of staying with the earlier configuration.
    EXPECT_EQ(switcher.currentConfig(), 0);
    EXPECT_TRUE(log.Contains("absent.cfg: cannot be read"));
    EXPECT_EQ(Status()[0], platform::facetracker::kStatusNotReady);
}

TEST_F(DebugTrackerPanelsTest, ConfigurationNamesAreFileNamesNeverPaths) {
    struct Case {
        std::string name;
        bool accepted;
    };
    // Spaces and single hyphens are fine, but separators, control characters and ".." anywhere in
    // the name are refused, even in "a..b". The embedded zero needs the explicit length 6: without
    // it the string would end at "head" and be accepted.
    const Case cases[] = {
        {"Gestures Tracker", true},
        {"Facial Features Tracker - High", true},
        {"Low-VNN", true},
        {"head", true},
        {"", false},
        {"../head", false},
        {"..", false},
        {"a..b", false},
        {"sub/head", false},
        {"/etc/head", false},
        {"sub\\head", false},
        {std::string("head\0x", 6), false},
        {"head\n", false},
        {"tab\there", false},
        {"del\x7f", false},
    };
    // PrintToString makes the control characters visible in a failure message.
    for (const auto& c : cases) {
        const auto path = cobfigSwitcher::ConfigurationPath(c.name);
        EXPECT_EQ(path.has_value(), c.accepted) << testing::PrintToString(c.name);
        if (path) EXPECT_EQ(*path, persistent() / (c.name + ".cfg"));
    }

    // A bundled name with spaces reaches the tracker.
    const fs::path bundled = fs::path(OSTREL_ASSETS_DIR) / "Visage Tracker" / "Gestures Tracker.cfg";
    ASSERT_TRUE(files::WriteFileAtomic(persistent() / "Gestures Tracker.cfg", *files::ReadTextFile(bundled)));
    auto& switcher = UiObject("Switcher").AddComponent<cobfigSwitcher>();
    switcher.configs = {"head", "Gestures Tracker"};
    switcher.debugText = &UiObject("Caption").AddComponent<Text>();
    LogCapture log;
    // Called directly, without a button or a frame, and moves from index 0 to the second name.
    switcher.NextConfig();
    EXPECT_EQ(switcher.debugText->text(), "Gestures Tracker");
    EXPECT_TRUE(log.Contains("Tracker configuration " + (persistent() / "Gestures Tracker.cfg").string()));
    EXPECT_FALSE(log.Contains("cannot be read"));
}

TEST_F(DebugTrackerPanelsTest, EyesPositionRaisesTheThreeValuesOnItsNewEvent) {
    auto make = [&] {
        auto& go = UiObject("Eyes");
        // Inactive until all sliders and texts are assigned, because the panel connects to them
        // when it is activated.
        go.SetActive(false);
        auto& eyes = go.AddComponent<DEBUG_ARkitEyesPosition>();
        for (auto* slider : {&eyes.xSlider, &eyes.ySlider, &eyes.zSlider}) {
            *slider = &UiObject("Slider").AddComponent<Slider>();
            (*slider)->SetMinValue(-100);
            (*slider)->SetMaxValue(100);
        }
        for (auto* text : {&eyes.xVal, &eyes.yVal, &eyes.zVal}) *text = &UiObject("Value").AddComponent<Text>();
        go.SetActive(true);
        return &eyes;
    };
    auto* first = make();
    int earlier = 0;
    // Listens on the first panel's event, which the second panel is about to replace.
    DEBUG_ARkitEyesPosition::EyesDisplacementChanged.get()->Add([&](float, float, float) { ++earlier; });
    auto* eyes = make();  // replaces the event: the earlier listener is gone
    std::array<float, 3> raised{};
    DEBUG_ARkitEyesPosition::EyesDisplacementChanged.get()->Add(
        [&](float x, float y, float z) { raised = {x, y, z}; });
    eyes->xSlider->SetValue(12);
    eyes->ySlider->SetValue(7);
    // Each slider change raises all three current values: first 12, 0, 0 and then 12, 7, 0. The
    // untouched z slider stays at 0.
    EXPECT_EQ(raised, (std::array<float, 3>{12, 7, 0}));
    // The caption pads the number to three digits.
    EXPECT_EQ(eyes->yVal->text(), "007");
    EXPECT_EQ(earlier, 0);
    (void)first;
}

}  // namespace
