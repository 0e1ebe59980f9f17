/*
 * Runs a tracker on scripted faces, camera frames or a loaded picture, and checks the events it
 * raises, the size and turn of the texture it works on, and the state it keeps. Each tracker test
 * writes its configuration before MakeTracker, then supplies a picture through ChangeCamera or
 * LoadTexture and advances time with Frames or Seconds, because textures, statuses and events are
 * looked at after whole frames. The listeners put their events into one list, whose order is part
 * of what is tested. The last two tests need no tracker and call the grey conversion directly on
 * small textures with known values.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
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
    // One list for all slots and kinds of event, in order of arrival, so that a comparison also
    // proves the order between slots.
    std::vector<std::string> events;
    // Call this at the point from which events matter: what was raised earlier is not recorded,
    // and several tests rely on that to skip their warm-up frames.
    void Listen() {
        TrackerBasic::OnFaceUpdated->Add([this](int s) { events.push_back("U" + std::to_string(s)); });
        TrackerBasic::OnActionUnits->Add([this](int s, const std::vector<float>& v) {
            // A vector that does not hold 23 values leaves a mark in the text, for example "A0?",
            // so every comparison with a plain "A0" checks the length too.
            events.push_back("A" + std::to_string(s) + (v.size() == 23 ? "" : "?"));
        });
        TrackerBasic::OnFaceStopTracking->Add([this](int s) { events.push_back("S" + std::to_string(s)); });
    }
};
}  // namespace

// The script holds faces for slots 0 and 2, so slots 1 and 3 have nothing to follow. A tracked
// slot gives two events, U then A, and an empty one gives a single S, which makes 2 * 2 + 2 = 6
// events a frame.
TEST_F(TrackerBasicTest, TwoTrackedSlotsRaiseTheirEventsInSlotOrderEveryFrame) {
    WriteScriptedConfig("M1.cfg", Face(0, 0, 0, 0.5f, 0.7f) + "," + Face(2, 0.1f, 0, 0.6f));
    auto& tracker = MakeTracker();
    tracker.masksEnabled = true;
    tracker.ChangeCamera(true);
    Listen();
    Frames(3);
    ASSERT_TRUE(tracker.device);
    EXPECT_EQ(tracker.device->requestedWidth(), 1080) << "a phone's portrait frame";
    EXPECT_EQ(tracker.device->requestedHeight(), 1920);
    ASSERT_TRUE(tracker.trackerTexture);
    EXPECT_EQ(tracker.trackerTexture->width(), 480) << "480 x 640, the nearest the device offers, kept at 480";
    EXPECT_EQ(tracker.trackerTexture->height(), 640);
    EXPECT_EQ(tracker.trackerTexture->format(), TextureFormat::R8);
    std::vector<std::string> oneFrame = {"U0", "A0", "S1", "U2", "A2", "S3"};
    // Must stay fatal: the next line steps back six entries from the end, which is undefined on a
    // shorter list.
    ASSERT_GE(events.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(events.end() - 6, events.end()), oneFrame);
    // The working image is 240 x 320.
    EXPECT_NEAR(tracker.Data.ObjectsCamera->fieldOfView, std::atan(1 / 0.75 / 3) * 114.59156, 1e-3);
}

// Three frames with processing on leave slot 1 tracked. After masksEnabled goes off, each frame
// still raises the five events of that state, so two frames give ten.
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
    // This frame runs before any camera was chosen, so there is no texture: the cause is logged
    // and the listeners hear nothing, not even a stop.
    Frames(1);
    EXPECT_TRUE(log.Contains("Cam texture is null"));
    EXPECT_TRUE(events.empty());
    tracker.masksEnabled = true;
    tracker.ChangeCamera(false);
    Frames(2);
    EXPECT_EQ(std::vector<std::string>(events.end() - 4, events.end()), (std::vector<std::string>{"S0", "S1", "S2", "S3"}));
}

// Seconds(2.5, 0.07) runs 2.5 seconds in frames of 0.07. The divisor goes from 3 to 4 in that
// time, and later from 4 to 5 after more than 1.9 but at most about 2.4 slow seconds in a row. A
// 0.05 frame counts as quick.
TEST_F(TrackerBasicTest, SlowFramesCoarsenTheTrackerTextureAndClosingResetsIt) {
    WriteScriptedConfig("M1.cfg", Face(0, 0, 0, 0.5f));
    auto& tracker = MakeTracker();
    tracker.minTrackerSide = 96;  // low enough for every divisor to show on 480 x 640 frames
    tracker.masksEnabled = true;
    tracker.ChangeCamera(true);
    Frames(2);
    EXPECT_EQ(tracker.trackerTexture->width(), 160) << "480 / 3";
    Seconds(2.5, 0.07);
    EXPECT_EQ(tracker.trackerTextureDFactor, 4);
    Frames(1, 0.05);  // one quick frame restarts the count
    Seconds(1.9, 0.07);
    EXPECT_EQ(tracker.trackerTextureDFactor, 4);
    Seconds(0.5, 0.07);
    EXPECT_EQ(tracker.trackerTextureDFactor, 5);
    // The divisor changes first and the texture follows in later frames, so the width is read
    // after two more.
    Frames(2);
    EXPECT_EQ(tracker.trackerTexture->width(), 96) << "480 / 5";
    // Well over twice the time one step needs, so a sixth step would show here if the limit did
    // not hold.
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
    // Subscribed after ChangeCamera, yet the first opening is still counted: the camera opens
    // during the frames and not inside that call.
    TrackerBasic::OnOpenCamera->Add([&] { ++opened; });
    Frames(2);
    EXPECT_EQ(opened, 1);
    // Turning the device opens the camera again, hence the second count, and one frame is enough
    // for the 480 x 640 texture to become 640 x 480.
    Input::SetDeviceOrientation(DeviceOrientation::LandscapeLeft);
    Frames(1);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(tracker.trackerTexture->width(), 640);
    EXPECT_EQ(tracker.trackerTexture->height(), 480);
    EXPECT_EQ(tracker.Data.rotationAngle, 90);
    EXPECT_EQ(tracker.Data.RGB2GrayMat->GetInt("_Orientation"), 270);
}

// masksEnabled is never set here, so the face events come from the loaded picture alone. The
// refused permission comes first to show that the picture does not depend on a camera.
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
    EXPECT_EQ(tracker.trackerTexture->width(), 400) << "sides swapped for a quarter turn; no reduction below 720";
    // The sign is kept as it is: -270 and 90 name the same turn, and the conversion takes negative
    // degrees.
    EXPECT_EQ(tracker.Data.RGB2GrayMat->GetInt("_Orientation"), -270);
    // Slot 3 has no face and is last in slot order, so its stop event ends every frame.
    EXPECT_EQ(events.back(), "S3");
    EXPECT_NE(std::find(events.begin(), events.end(), "U0"), events.end());

    // A later camera change asks again and may be granted.
    tracker.EnableCamera();
    // The policy has to change before the camera is requested again, or the request would meet the
    // earlier refusal.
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
    // An empty name stands for the default M1.cfg instead of being refused.
    tracker.ReinitTracker("");
    EXPECT_TRUE(log.Contains((Paths::persistentDataPath() / "M1.cfg").string()));
    // Names with a path, an absolute path, another data file and a plain unknown name are all
    // turned down by name, before "Initializing" is logged.
    for (const char* bad : {"../prefs.json", "/etc/passwd", "bdtsdata/NN/fr.bin", "other.cfg"}) {
        // Without clearing, the message from the previous name would satisfy the check for this
        // one.
        log.Clear();
        tracker.ReinitTracker(bad);
        EXPECT_TRUE(log.Contains("unknown configuration")) << bad;
        EXPECT_FALSE(log.Contains("Initializing")) << bad;
    }
}

TEST_F(TrackerBasicTest, DataFilesAreWrittenOnlyWhenTheInstalledCopyDiffers) {
    WriteScriptedConfig("M1.cfg", "");
    WriteScriptedConfig("Low-VNN.cfg", "");
    auto& tracker = MakeTracker();
    const auto installed = Paths::persistentDataPath() / "M1.cfg";
    const auto other = Paths::persistentDataPath() / "Low-VNN.cfg";
    // Reads the whole file unformatted, white space included; a file that cannot be opened reads
    // as an empty string.
    auto read = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string package = read(installed);
    ASSERT_EQ(package, read(Paths::streamingAssetsPath() / "Visage Tracker" / "M1.cfg"));
    // Tells a replaced file from an untouched one even when the contents are equal. It gives 0
    // when the file cannot be examined.
    auto inode = [](const std::filesystem::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const auto before = inode(installed);
    // An edited copy of the same size and a shortened one are both put back; the unchanged one stays.
    std::string edited = package;
    // Changes the last byte and keeps the length, so a comparison of sizes alone would miss the
    // edit: 'x' becomes 'y' and anything else becomes 'x'.
    edited.back() = edited.back() == 'x' ? 'y' : 'x';
    // The temporary stream closes at the end of the statement, so the text is on disk before Awake
    // reads it. Writing in place keeps the inode, which is why a changed one later proves that the
    // tracker put a new file there.
    std::ofstream(installed) << edited;
    std::ofstream(other) << "{}";
    const auto otherBefore = inode(other);
    tracker.Awake();
    EXPECT_EQ(read(installed), package);
    EXPECT_EQ(read(other), read(Paths::streamingAssetsPath() / "Visage Tracker" / "Low-VNN.cfg"));
    EXPECT_NE(inode(other), otherBefore);
    const auto restored = inode(installed);
    EXPECT_NE(restored, before);
    tracker.Awake();
    EXPECT_EQ(inode(installed), restored) << "an unchanged copy is not written again";
}

TEST_F(TrackerBasicTest, TheTrackerIsReadyOnlyWhileTheLibraryRunsWithAConfiguration) {
    // The JSON stops after a comma and never closes, so it cannot be parsed.
    std::ofstream(Paths::streamingAssetsPath() / "Visage Tracker" / "M1.cfg") << R"({"mode": "scripted", )";
    WriteScriptedConfig("Low-VNN.cfg", Face(0, 0, 0, 0.5f));
    LogCapture log;
    auto& tracker = MakeTracker();
    tracker.masksEnabled = true;
    tracker.ChangeCamera(true);
    Frames(3);
    // The camera and the library are separate conditions: the camera is up here although the
    // tracker is not ready.
    EXPECT_TRUE(tracker.camInited);
    EXPECT_FALSE(tracker.IsTrackerReady()) << "the library refused the configuration";
    EXPECT_TRUE(log.Contains("did not start"));

    tracker.ReinitTracker("Low-VNN.cfg");
    Frames(1);
    EXPECT_TRUE(tracker.IsTrackerReady());
    EXPECT_EQ(tracker.Data.TrackerStatus[0], 1);

    // A known name whose file is missing: the face tracked so far stops at once.
    Listen();
    tracker.ReinitTracker("RC-1.cfg");
    EXPECT_FALSE(tracker.IsTrackerReady());
    // Raised inside ReinitTracker, before any frame, and just for slot 0, which was tracked; slots
    // without a face get no stop.
    EXPECT_EQ(events, std::vector<std::string>{"S0"});
    EXPECT_EQ(tracker.Data.TrackerStatus, (std::array<int, 4>{0, 0, 0, 0}));
    Frames(2);
    EXPECT_EQ(events, std::vector<std::string>{"S0"}) << "no face events while not ready";
}

TEST_F(TrackerBasicTest, TheTrackerPictureKeepsEnoughPixelsForSmallFaces) {
    WriteScriptedConfig("M1.cfg", "");
    auto& tracker = MakeTracker();
    struct Case {
        int width, height;
        float divisor;
        int trackerWidth, trackerHeight;
    };
    // 1080 / 3 = 360 would be too small, so the short side is held at 720, while 2400 / 3 = 800 is
    // large enough to stay. 540 becomes 480 though it is already below 720, so the lower limit is
    // not a plain clamp. Uneven results land on even numbers: 853.3 gives 854 and 1066.7 gives
    // 1066.
    for (const Case& c : {Case{1080, 1920, 3, 720, 1280}, Case{1080, 1920, 5, 720, 1280}, Case{1920, 1080, 3, 1280, 720},
                          Case{1440, 1440, 4, 720, 720}, Case{540, 960, 3, 480, 854}, Case{2400, 3200, 3, 800, 1066},
                          Case{2400, 3200, 5, 720, 960}, Case{300, 200, 3, 300, 200}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " / " + std::to_string(c.divisor));
        auto& picture = AssetStore::Create<Texture2D>(c.width, c.height, TextureFormat::R8);
        tracker.LoadTexture(&picture, 0, false);
        // Set after loading and before the frame that sizes the texture, so each case runs with
        // its own divisor.
        tracker.trackerTextureDFactor = c.divisor;
        Frames(1);
        ASSERT_TRUE(tracker.trackerTexture);
        EXPECT_EQ(tracker.trackerTexture->width(), c.trackerWidth);
        EXPECT_EQ(tracker.trackerTexture->height(), c.trackerHeight);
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
    // Positive degrees turn clockwise: at 90 the left column, 10 below 40, becomes the top row 10
    // 40, stored last because rows run from the bottom. Mirroring comes after the turn and swaps
    // left and right in the result: 270 gives 40 10 / 50 20 / 60 30, mirrored 10 40 / 20 50 / 30
    // 60.
    for (const Case& c : {Case{0, false, 3, 2, {10, 20, 30, 40, 50, 60}}, Case{0, true, 3, 2, {30, 20, 10, 60, 50, 40}},
                          Case{90, false, 2, 3, {30, 60, 20, 50, 10, 40}}, Case{180, false, 3, 2, {60, 50, 40, 30, 20, 10}},
                          Case{-90, false, 2, 3, {40, 10, 50, 20, 60, 30}}, Case{270, true, 2, 3, {10, 40, 20, 50, 30, 60}}}) {
        Texture2D out(c.w, c.h, TextureFormat::R8);
        FaceTracker::ConvertToGrey(source, out, c.degrees, c.mirrored);
        auto data = out.GetRawTextureData();
        EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.end()), c.expected) << c.degrees << (c.mirrored ? " mirrored" : "");
    }
}

TEST(GreyConversionTest, CropsToTheDestinationsShapeAndMapsBackToTheSource) {
    // Two ramps, the source column and the source row, so each tracker pixel says where it was read;
    // an area average of a ramp is the ramp at the area's centre, which the mapping must name.
    const int sw = 200, sh = 120;
    // Both sides are below 256, so every column and row number fits into one byte without
    // wrapping.
    Texture2D columns(sw, sh, TextureFormat::R8), rows(sw, sh, TextureFormat::R8);
    std::vector<uint8_t> byColumn(sw * sh), byRow(sw * sh);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) byColumn[y * sw + x] = static_cast<uint8_t>(x), byRow[y * sw + x] = static_cast<uint8_t>(y);
    ASSERT_TRUE(columns.LoadRawTextureData(byColumn));
    ASSERT_TRUE(rows.LoadRawTextureData(byRow));
    struct Shape {
        int w, h;
    };
    for (Shape d : {Shape{60, 100}, Shape{100, 60}, Shape{50, 50}, Shape{40, 90}}) {
        // -90 and 270 are the same turn, and both must agree with the mapping.
        for (int degrees : {0, 90, 180, 270, -90}) {
            for (bool mirrored : {false, true}) {
                SCOPED_TRACE(std::to_string(d.w) + "x" + std::to_string(d.h) + " " + std::to_string(degrees) +
                             (mirrored ? " mirrored" : ""));
                auto mapping = FaceTracker::GreyConversionMapping(sw, sh, d.w, d.h, degrees, mirrored);
                // Aspect kept: one scale for both axes, the crop inside the turned picture.
                EXPECT_NEAR(mapping.region.width * mapping.region.scale, d.w, 1e-6);
                // For example, a 72 x 120 crop at scale 5/6 fills 60 x 100.
                EXPECT_NEAR(mapping.region.height * mapping.region.scale, d.h, 1e-6);
                Texture2D outX(d.w, d.h, TextureFormat::R8), outY(d.w, d.h, TextureFormat::R8);
                FaceTracker::ConvertToGrey(columns, outX, degrees, mirrored);
                FaceTracker::ConvertToGrey(rows, outY, degrees, mirrored);
                double worst = 0;
                for (int y = 0; y < d.h; ++y) {
                    for (int x = 0; x < d.w; ++x) {
                        // Positions are continuous, with a pixel's centre half a unit past its
                        // index: source position 40.5 means column 40, the value the ramp stores
                        // there. Hence 0.5 is added before the mapping and taken off after it.
                        Vector2 s = mapping.ToSource({x + 0.5f, y + 0.5f});
                        worst = std::max(worst, std::abs(outX.GetRawTextureData()[y * d.w + x] - (s.x - 0.5)));
                        worst = std::max(worst, std::abs(outY.GetRawTextureData()[y * d.w + x] - (s.y - 0.5)));
                    }
                }
                // One grey level equals one source pixel here, so this leaves room for rounding,
                // while a wrong turn, mirror or crop would be off by many.
                EXPECT_LE(worst, 1.0);
            }
        }
    }
}
