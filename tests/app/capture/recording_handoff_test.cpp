/*
 * Checks what happens between the end of a video recording and the opening of the editor. The
 * fixture wires the hand-off controller to a shutter and a recorder that act as event sources: the
 * test raises their stop and exported events itself, and a lambda stands in for the editor and
 * records its arguments. With the device held sideways the file is rotated first, which takes time
 * and an actual video, so ffmpeg makes a short one. The case table sets out when the editor gets
 * the original, a turned copy, or nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "capture/export/export_files.h"
#include "capture/shutter/recording_button.h"
#include "capture/video/recording_controller.h"
#include "capture/video/recording_panel_activator.h"
#include "capture/video/video_recording_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/gui/rect_transform.h"
#include "shell/modes/mode_controller.h"
#include "support/engine_fixture.h"
#include "support/run_program.h"
#include "support/step_until.h"

using namespace engine;
using FaceTracker::RecordingController;

namespace {

struct EditorCall {
    std::string path;
    float rotation;
    RecordingPanelType kind;
};

// The defaults describe the plain case: all wired, the file present, and the editor opened on the
// original at angle 0. The table names just what differs.
struct HandOffCase {
    std::string name;
    RecordingPanelType kind;
    DeviceOrientation device;
    bool withButton = true;
    bool missingFile = false;  // the rotation step fails
    // Expected: no editor call at all, or one with these.
    bool opensEditor = true;
    bool rotatedFile = false;
    float rotation = 0;
};

// Found by the test framework through the argument's type, so a failing case is printed by name
// instead of as raw bytes.
void PrintTo(const HandOffCase& c, std::ostream* os) { *os << c.name; }

class RecordingHandOffTest : public testing_support::EngineTest,
                             public ::testing::WithParamInterface<HandOffCase> {
protected:
    ~RecordingHandOffTest() override { Input::SetDeviceOrientation(DeviceOrientation::Portrait); }

    // A short real video for the rotation step, where the recorder writes its recordings.
    std::string MakeVideo() {
        auto ffmpeg = testing_support::FindOnPath("ffmpeg");
        // An empty path means no video could be made, and the test then skips.
        if (!ffmpeg) return "";
        std::filesystem::create_directories(ExportFiles::RecordingsFolder());
        auto path = (ExportFiles::RecordingsFolder() / "recording_1_0.mp4").string();
        // Half a second at 10 frames a second is about five frames, enough to rotate and quick to
        // make. The -y flag overwrites a file left by an earlier case.
        int status =
            testing_support::RunProgram(*ffmpeg, {"-y", "-f", "lavfi", "-i", "testsrc=size=64x64:rate=10",
                                                  "-t", "0.5", "-pix_fmt", "yuv420p", path});
        return status == 0 ? path : "";
    }

    void Build(const HandOffCase& c) {
        auto& shutterGo = GameObject::Create("Shutter");
        // The shutter stays inactive throughout, as the test needs just its events.
        shutterGo.SetActive(false);
        button = &shutterGo.AddComponent<RecordingButton>();
        recorder = &GameObject::Create("Recorder").AddComponent<VideoRecordingController>();
        RecordingPanelActivator::Instance()->CurrentRecordingPanelType = c.kind;

        auto& go = GameObject::Create("RecordingController");
        // Wired while inactive, so the controller finds its button, recorder and callbacks in
        // place when it is enabled.
        go.SetActive(false);
        hand = &go.AddComponent<RecordingController>();
        if (c.withButton) hand->recordingButton = button;
        hand->recordingController = recorder;
        hand->recordingRect = AsRectTransform(CreateUIObject("frame").transform());
        hand->editorEntry = [this](const std::string& path, float rotation, RecordingPanelType kind) {
            calls.push_back({path, rotation, kind});
        };
        hand->OnStopRecording.Add([this] { ++stops; });
        hand->OnStartPostprocess.Add([this] {
            ++starts;
            EXPECT_TRUE(calls.empty()) << "raised before the editor opens";
        });
        ModeController::ExternalCloseRecordingPanel.Create().Add([this] { ++closed; });
        go.SetActive(true);
        Input::SetDeviceOrientation(c.device);
        Frames(1);
    }

    RecordingButton* button = nullptr;
    VideoRecordingController* recorder = nullptr;
    RecordingController* hand = nullptr;
    std::vector<EditorCall> calls;
    int stops = 0, starts = 0, closed = 0;
};

TEST_P(RecordingHandOffTest, OpensTheEditorUpright) {
    const HandOffCase& c = GetParam();
    // The missing file is never created, so the rotation has nothing to read and must fail, with
    // no ffmpeg needed to prepare the case.
    std::string video = c.missingFile ? (root() / "gone.mp4").string() : MakeVideo();
    if (video.empty()) GTEST_SKIP() << "ffmpeg is not available to make a sample video";
    Build(c);

    button->onVideoButtonReleased.Raise();  // the shutter's stop
    EXPECT_EQ(stops, c.withButton ? 1 : 0);
    recorder->OnVideoWasExported.Raise(video);
    // A rotation ends after an unknown number of frames, so those cases step until the editor is
    // called. The rest run five frames, which also gives an unwanted call time to appear.
    if (c.rotation != 0 || c.rotatedFile)
        testing_support::StepUntil(eng(), [&] { return !calls.empty(); });
    else
        Frames(5);

    if (!c.opensEditor) {
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(closed, 0);
        return;
    }
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(calls[0].kind, c.kind);
    // Either the file is turned or the angle is passed on, not both: a rotated copy comes with 0,
    // a failed rotation with the original and 90.
    EXPECT_EQ(calls[0].rotation, c.rotation);
    if (c.rotatedFile) {
        EXPECT_NE(calls[0].path, video);
        EXPECT_TRUE(std::filesystem::exists(calls[0].path)) << calls[0].path;
        EXPECT_FALSE(std::filesystem::exists(video)) << "the recording as made goes with its turned copy";
    } else {
        EXPECT_EQ(calls[0].path, video);
        EXPECT_EQ(std::filesystem::exists(video), !c.missingFile) << "the recording is what gets edited";
    }
}

using K = RecordingPanelType;
using D = DeviceOrientation;
// The values after the device are, in order, withButton, missingFile, opensEditor, rotatedFile and
// rotation. None is tried with the device sideways to show that this panel type skips the turn and
// still reports 0.
INSTANTIATE_TEST_SUITE_P(HandOff, RecordingHandOffTest,
                         ::testing::Values(HandOffCase{"UprightOpensAtOnce", K::Masks, D::Portrait},
                                           HandOffCase{"MasksLandscapeRightRotatedFirst", K::Masks,
                                                       D::LandscapeRight, true, false, true, true, 0},
                                           HandOffCase{"ARObjectsLandscapeLeftRotatedFirst", K::ARObjects,
                                                       D::LandscapeLeft, true, false, true, true, 0},
                                           HandOffCase{"NoneNeverRotates", K::None, D::LandscapeRight},
                                           HandOffCase{"FailedRotationOpensOriginalWithAngle", K::Masks,
                                                       D::LandscapeRight, true, true, true, false, 90},
                                           HandOffCase{"WithoutButtonInert", K::Masks, D::Portrait, false,
                                                       false, false}),
                         [](const auto& info) { return info.param.name; });

TEST(RecordingControllerRotation, FromDeviceOrientation) {
    for (auto [device, expected] :
         {std::pair{D::Portrait, 0}, std::pair{D::LandscapeRight, 90}, std::pair{D::LandscapeLeft, -90},
          std::pair{D::PortraitUpsideDown, 0}, std::pair{D::FaceUp, 0}}) {
        Input::SetDeviceOrientation(device);
        EXPECT_EQ(RecordingController::GetTrackerRotation(), expected) << int(device);
    }
    // This test has no fixture to restore the orientation, which is static and would carry over
    // into later tests.
    Input::SetDeviceOrientation(D::Portrait);
}

}  // namespace
