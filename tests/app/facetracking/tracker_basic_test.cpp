#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/data/paths.h"
#include "facetracking/tracker/grey_conversion.h"
#include "support/tracker_fixture.h"

using namespace engine;
using FaceTracker::TrackerBasic;
namespace cam = platform::camera;

namespace {
class TrackerBasicTest : public testing_support::TrackerTest {
protected:
    std::vector<std::string> events;
    void Listen() {
        TrackerBasic::OnFaceUpdated->Add([this](int s) { events.push_back("U" + std::to_string(s)); });
        TrackerBasic::OnActionUnits->Add([this](int s, const std::vector<float>& v) {
            events.push_back("A" + std::to_string(s) + (v.size() == 23 ? "" : "?"));
        });
        TrackerBasic::OnFaceStopTracking->Add([this](int s) { events.push_back("S" + std::to_string(s)); });
    }
};
}  // namespace

TEST_F(TrackerBasicTest, TwoTrackedSlotsRaiseTheirEventsInSlotOrderEveryFrame) {
    WriteScriptedConfig("M1.cfg", Face(0, 0, 0, 0.5f, 0.7f) + "," + Face(2, 0.1f, 0, 0.6f));
    auto& tracker = MakeTracker();
    tracker.masksEnabled = true;
    tracker.ChangeCamera(true);
    Listen();
    Frames(3);
    ASSERT_TRUE(tracker.trackerTexture);
    EXPECT_EQ(tracker.trackerTexture->width(), 214) << "640 x 480 at divisor 3";
    EXPECT_EQ(tracker.trackerTexture->height(), 160);
    EXPECT_EQ(tracker.trackerTexture->format(), TextureFormat::R8);
    std::vector<std::string> oneFrame = {"U0", "A0", "S1", "U2", "A2", "S3"};
    ASSERT_GE(events.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(events.end() - 6, events.end()), oneFrame);
    // Camera input wider than high: the ratio is inverted first (320 x 240 -> 0.75).
    EXPECT_NEAR(tracker.Data.ObjectsCamera->fieldOfView, std::atan(1 / 0.75 / 3) * 114.59156, 1e-3);
}

TEST_F(TrackerBasicTest, ProcessingOffKeepsRaisingFromTheLastStatuses) {
    WriteScriptedConfig("M1.cfg", Face(1, 0, 0, 0.5f));
    auto& tracker = MakeTracker();
    tracker.masksEnabled = true;
    tracker.ChangeCamera(true);
    Frames(3);
    tracker.masksEnabled = false;
    Listen();
    Frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"S0", "U1", "A1", "S2", "S3", "S0", "U1", "A1", "S2", "S3"}));
}

TEST_F(TrackerBasicTest, NoFaceGivesOnlyStopEventsAndNoFrameLogsTheCause) {
    WriteScriptedConfig("M1.cfg", "");
    auto& tracker = MakeTracker();
    Listen();
    LogCapture log;
    Frames(1);
    EXPECT_TRUE(log.Contains("Cam texture is null"));
    EXPECT_TRUE(events.empty());
    tracker.masksEnabled = true;
    tracker.ChangeCamera(false);
    Frames(2);
    EXPECT_EQ(std::vector<std::string>(events.end() - 4, events.end()), (std::vector<std::string>{"S0", "S1", "S2", "S3"}));
}

TEST_F(TrackerBasicTest, SlowFramesCoarsenTheTrackerTextureAndClosingResetsIt) {
    WriteScriptedConfig("M1.cfg", Face(0, 0, 0, 0.5f));
    auto& tracker = MakeTracker();
    tracker.masksEnabled = true;
    tracker.ChangeCamera(true);
    Frames(2);
    Seconds(2.5, 0.07);
    EXPECT_EQ(tracker.trackerTextureDFactor, 4);
    Frames(1, 0.05);  // one quick frame restarts the count
    Seconds(1.9, 0.07);
    EXPECT_EQ(tracker.trackerTextureDFactor, 4);
    Seconds(0.5, 0.07);
    EXPECT_EQ(tracker.trackerTextureDFactor, 5);
    Frames(2);
    EXPECT_EQ(tracker.trackerTexture->width(), 128) << "640 / 5";
    Seconds(5, 0.07);
    EXPECT_EQ(tracker.trackerTextureDFactor, 5) << "never beyond 5";
    tracker.DisableCamera();
    EXPECT_EQ(tracker.trackerTextureDFactor, 3);
    EXPECT_FALSE(tracker.CamTexture);
}

TEST_F(TrackerBasicTest, LandscapeSwapsTheTrackerTextureAndTurnsTheConversion) {
    WriteScriptedConfig("M1.cfg", Face(0, 0, 0, 0.5f));
    auto& tracker = MakeTracker();
    tracker.masksEnabled = true;
    tracker.ChangeCamera(true);
    int opened = 0;
    TrackerBasic::OnOpenCamera->Add([&] { ++opened; });
    Frames(2);
    EXPECT_EQ(opened, 1);
    Input::SetDeviceOrientation(DeviceOrientation::LandscapeLeft);
    Frames(1);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(tracker.trackerTexture->width(), 160);
    EXPECT_EQ(tracker.trackerTexture->height(), 214);
    EXPECT_EQ(tracker.Data.rotationAngle, 90);
    EXPECT_EQ(tracker.Data.RGB2GrayMat->GetInt("_Orientation"), 270);
}

TEST_F(TrackerBasicTest, GalleryPictureIsProcessedWithMasksOffAndNeverWaitsForTheCamera) {
    WriteScriptedConfig("M1.cfg", Face(0, 0, 0, 0.5f));
    cam::CameraSystem::SetPermissionPolicy(cam::PermissionPolicy::AskAndDeny);
    auto& tracker = MakeTracker();
    LogCapture log;
    tracker.ChangeCamera(true);
    Frames(3);
    EXPECT_TRUE(log.Contains("User did not grant camera permissions"));
    EXPECT_FALSE(tracker.camPermisiionIsChecking) << "a refusal clears the request";

    auto& picture = AssetStore::Create<Texture2D>(300, 400);
    tracker.LoadTexture(&picture, 90, false);
    Listen();
    Frames(2);
    EXPECT_EQ(tracker.trackerTexture->width(), 134) << "sides swapped for a quarter turn";
    EXPECT_EQ(tracker.Data.RGB2GrayMat->GetInt("_Orientation"), -270);
    EXPECT_EQ(events.back(), "S3");
    EXPECT_NE(std::find(events.begin(), events.end(), "U0"), events.end());

    // A later camera change asks again and may be granted.
    tracker.EnableCamera();
    cam::CameraSystem::SetPermissionPolicy(cam::PermissionPolicy::AskAndGrant);
    tracker.ChangeCamera(true);
    Frames(3);
    EXPECT_TRUE(tracker.CamTexture);
}

TEST_F(TrackerBasicTest, ReinitAcceptsOnlyKnownConfigurationNames) {
    WriteScriptedConfig("M1.cfg", "");
    WriteScriptedConfig("Low-VNN.cfg", "");
    auto& tracker = MakeTracker();
    LogCapture log;
    tracker.ReinitTracker("Low-VNN.cfg");
    EXPECT_TRUE(log.Contains((Paths::persistentDataPath() / "Low-VNN.cfg").string()));
    tracker.ReinitTracker("");
    EXPECT_TRUE(log.Contains((Paths::persistentDataPath() / "M1.cfg").string()));
    for (const char* bad : {"../prefs.json", "/etc/passwd", "bdtsdata/NN/fr.bin", "other.cfg"}) {
        log.Clear();
        tracker.ReinitTracker(bad);
        EXPECT_TRUE(log.Contains("unknown configuration")) << bad;
        EXPECT_FALSE(log.Contains("Initializing")) << bad;
    }
}

TEST(GreyConversionTest, TurnsAndMirrorsPixelByPixel) {
    // 3 x 2 source, bottom row first: values 10 20 30 / 40 50 60.
    Texture2D source(3, 2, TextureFormat::R8);
    const uint8_t values[] = {10, 20, 30, 40, 50, 60};
    ASSERT_TRUE(source.LoadRawTextureData(values));
    struct Case {
        int degrees;
        bool mirrored;
        int w, h;
        std::vector<uint8_t> expected;
    };
    for (const Case& c : {Case{0, false, 3, 2, {10, 20, 30, 40, 50, 60}}, Case{0, true, 3, 2, {30, 20, 10, 60, 50, 40}},
                          Case{90, false, 2, 3, {30, 60, 20, 50, 10, 40}}, Case{180, false, 3, 2, {60, 50, 40, 30, 20, 10}},
                          Case{-90, false, 2, 3, {40, 10, 50, 20, 60, 30}}, Case{270, true, 2, 3, {10, 40, 20, 50, 30, 60}}}) {
        Texture2D out(c.w, c.h, TextureFormat::R8);
        FaceTracker::ConvertToGrey(source, out, c.degrees, c.mirrored);
        auto data = out.GetRawTextureData();
        EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.end()), c.expected) << c.degrees << (c.mirrored ? " mirrored" : "");
    }
}
