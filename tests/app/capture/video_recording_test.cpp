/*
 * Checks how a video's size is chosen, then runs the recorder chain for real: a camera that clears
 * to one colour is recorded to a file, and the file is decoded again. Results arrive through
 * callbacks that fill exported or failures, so the tests step the engine until one of them has an
 * entry before they judge the outcome. The failure tests add a shutter button and the hub's error
 * event on top of the same chain and block the output file at one of two moments.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "capture/shutter/pointer_handler.h"
#include "capture/shutter/recording_button.h"
#include "capture/video/recording_controller.h"
#include "capture/video/replay_cam.h"
#include "capture/video/video_recording_controller.h"
#include "engine/core/application.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/text.h"
#include "engine/media/mp4_recorder.h"
#include "engine/media/realtime_clock.h"
#include "engine/media/video_decoder.h"
#include "facetracking/tracker/tracker_basic.h"
#include "hub/complex_recording_controller.h"
#include "support/engine_fixture.h"
#include "support/step_until.h"

using namespace engine;
using Size = VideoRecordingController::VideoSize;

namespace {

// One row of the size table: the frame's sides and its rotation in degrees, the screen's longer
// side in pixels, and the even-sided video expected from them.
struct SizeCase {
    const char* name;
    float w, h, rotation;
    bool faceMask;
    int screenLong;
    bool reducedLoad;
    Size expected;
};

// In these rows the video's long side comes out at 1280 on the 2340 screen, at 1080 with either a
// 1280 screen or reduced load, and at 720 with both. The short side follows the frame's
// proportions and an odd result goes up to the next even number: 1080 x 1920 at 1080 gives 607.5,
// so 608, and 720 x 1280 at 720 gives 405, so 406. Quarter turns swap the sides, except in
// face-mask recording.
TEST(VideoSize, FromFrameScreenAndLoad) {
    for (const SizeCase& c : {
             SizeCase{"portrait frame, fast", 1080, 1920, 0, false, 2340, false, {720, 1280}},
             SizeCase{"portrait frame, tracker path on", 1080, 1920, 0, false, 2340, true, {608, 1080}},
             SizeCase{"odd side made even", 721, 1280, 0, false, 2340, false, {722, 1280}},
             SizeCase{"small screen, slow frame", 720, 1280, 0, false, 1280, true, {406, 720}},
             SizeCase{"small screen, fast", 720, 1280, 0, false, 1280, false, {608, 1080}},
             SizeCase{"rotated frame swaps sides", 1080, 1920, 90, false, 2340, false, {1280, 720}},
             SizeCase{"rotated 270 swaps sides", 1080, 1920, 270, false, 2340, false, {1280, 720}},
             SizeCase{"nearly 90 rounds to 90", 1080, 1920, 89.6f, false, 2340, false, {1280, 720}},
             SizeCase{"upside down keeps sides", 1080, 1920, 180, false, 2340, false, {720, 1280}},
             SizeCase{"face-mask recording keeps sides", 1080, 1920, 90, true, 2340, false, {720, 1280}},
             SizeCase{"landscape frame", 1920, 1080, 0, false, 2340, false, {1280, 720}},
         }) {
        EXPECT_EQ(VideoRecordingController::ChooseVideoSize(c.w, c.h, c.rotation, c.faceMask, c.screenLong,
                                                            c.reducedLoad),
                  c.expected)
            << c.name;
    }
}

// The recorder chain on a small screen, recording a camera that clears to a colour.
class VideoRecordingTest : public testing_support::EngineTest {
protected:
    VideoRecordingTest() : savedW_(Screen::width()), savedH_(Screen::height()), savedDpi_(Screen::dpi()) {
        // Recordings are timed by engine time, so a second of stepped frames makes about a second
        // of video however fast the test itself runs. The duration check on the decoded file
        // depends on this.
        previousClock_ = RealtimeClock::SetDefaultSource(ClockSource::EngineTime);
    }
    // The clock source and the screen are set through static calls and outlast the fixture, so
    // both go back to their former values for the tests that follow.
    ~VideoRecordingTest() override {
        RealtimeClock::SetDefaultSource(previousClock_);
        Screen::Configure(savedW_, savedH_, savedDpi_);
    }

    void Build() {
        // The long side of 1280 counts as a small screen in the size choice; together with the
        // tracker flag set below it leads to a video of 406 x 720.
        Screen::Configure(720, 1280, 320);
        auto& camGo = GameObject::Create("RecordCamera");
        camera = &camGo.AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color{0.2f, 0.6f, 0.3f, 1};

        auto& camHost = GameObject::Create("ReplayCam");
        replay = &camHost.AddComponent<ReplayCam>();
        replay->recordingCameras = {camera};
        replay->recordMicrophone = true;

        auto& ctlGo = GameObject::Create("VideoRecording");
        video = &ctlGo.AddComponent<VideoRecordingController>();
        video->replayCam = replay;
        video->progressText = &CreateUIObject("Progress").AddComponent<Text>();
        video->uiActionsBlockerImage = &CreateUIObject("Blocker").AddComponent<Image>();
        // Both start hidden, so that finding them active after StartRecording shows that the
        // controller switched them on.
        video->progressText->gameObject().SetActive(false);
        video->uiActionsBlockerImage->gameObject().SetActive(false);
        // The tracker's alternative path is on: the long side drops to 720.
        auto& trackerGo = GameObject::Create("Tracker");
        // Made inactive before the component is added: the tests need only the isCVUsed flag, not
        // a running tracker.
        trackerGo.SetActive(false);
        video->tb = &trackerGo.AddComponent<FaceTracker::TrackerBasic>();
        video->tb->isCVUsed = true;

        frame = AsRectTransform(CreateUIObject("Frame").transform());
        frame->SetSizeDelta({720, 1280});
        video->OnVideoWasExported.Add([this](const std::string& path) { exported.push_back(path); });
        video->OnRecordingFailed.Add([this](const std::string& error) { failures.push_back(error); });
        Frames(1);
    }

    // Lists regular files at any depth. A folder that does not exist gives an empty list, so a
    // check for no files passes whether the folder was emptied or never made.
    std::vector<std::filesystem::path> FilesUnder(const std::filesystem::path& folder) {
        std::vector<std::filesystem::path> out;
        std::error_code ec;
        if (!std::filesystem::exists(folder, ec)) return out;
        for (auto& e : std::filesystem::recursive_directory_iterator(folder, ec))
            if (e.is_regular_file()) out.push_back(e.path());
        return out;
    }
    std::filesystem::path Recordings() const { return root() / "cache" / "Recordings"; }

    // Starts the warm-up and waits until its recorder has finished and its file is gone.
    void WarmUp() {
        replay->StartFakeRecording();
        Seconds(1);
        // An empty folder alone would prove nothing, as it is also empty before the recorder has
        // made its file. The wait therefore also asks for a recorder that has begun to finish.
        ASSERT_TRUE(testing_support::StepUntil(eng(), [&] {
            return replay->recorder && replay->recorder->isFinishing() && FilesUnder(Recordings()).empty();
        }));
        Frames(3);
    }

    // These stay null until Build has run, so each test calls it first. The components belong to
    // their game objects, and the fixture only points at them.
    Camera* camera = nullptr;
    ReplayCam* replay = nullptr;
    VideoRecordingController* video = nullptr;
    RectTransform* frame = nullptr;
    // What the controller raised, in order: paths of finished videos here, error texts in
    // failures.
    std::vector<std::string> exported;
    std::vector<std::string> failures;

private:
    int savedW_, savedH_;
    float savedDpi_;
    ClockSource previousClock_;
};

TEST_F(VideoRecordingTest, RecordsAShortVideoThatDecodes) {
    Build();
    WarmUp();
    EXPECT_TRUE(exported.empty()) << "the warm-up raises nothing";
    EXPECT_TRUE(failures.empty());
    EXPECT_TRUE(replay->hasMicPermission);
    ASSERT_TRUE(replay->audioDevice) << "the microphone is open after the permission";

    video->StartRecording(*frame);
    // The frame of 720 x 1280 scaled to a long side of 720 is 405 wide, which becomes 406 because
    // the sides must be even.
    EXPECT_EQ(replay->videoWidth, 406);
    EXPECT_EQ(replay->videoHeight, 720);
    EXPECT_TRUE(video->progressText->gameObject().activeSelf());
    EXPECT_EQ(video->progressText->text(), "Recording, please wait");
    EXPECT_TRUE(video->uiActionsBlockerImage->gameObject().activeSelf());
    Seconds(1);
    video->StopRecording();
    EXPECT_FALSE(video->progressText->gameObject().activeSelf());
    EXPECT_FALSE(video->uiActionsBlockerImage->gameObject().activeSelf());
    // Waiting for either outcome ends the wait on a failure too, and the next assertion then
    // prints the recorder's error.
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return !exported.empty() || !failures.empty(); }));
    ASSERT_TRUE(failures.empty()) << failures[0];
    ASSERT_EQ(exported.size(), 1u);
    EXPECT_GT(replay->recorder->samplesWritten(), 0) << "microphone sound reached the recorder";

    VideoDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.Open(exported[0], &error)) << error;
    EXPECT_EQ(decoder.width(), 406);
    EXPECT_EQ(decoder.height(), 720);
    EXPECT_NEAR(decoder.duration(), 1.0, 0.15);
    Texture2D& picture = AssetStore::Create<Texture2D>(1, 1);
    ASSERT_EQ(decoder.ReadNextFrame(picture, &error), VideoReadResult::Frame) << error;
    // A point near the middle of the picture. The camera's background has green 0.6 and red 0.2,
    // which are 153 and 51 out of 255; the margin of 20 allows for the loss in video encoding and
    // colour conversion.
    Color32 px(picture.GetPixel(200, 360));
    EXPECT_NEAR(px.g, 153, 20);
    EXPECT_NEAR(px.r, 51, 20);

    video->ClearRecorder();
    EXPECT_FALSE(replay->recorder);
}

// The warm-up leaves no file and raises nothing, also when its recorder cannot write.
TEST_F(VideoRecordingTest, WarmUpLeavesNothingEvenWhenItFails) {
    Build();
    // A plain file stands where the output path needs a folder, so nothing can be created beneath
    // it.
    std::ofstream(root() / "not-a-folder") << "x";
    replay->outputPath = root() / "not-a-folder" / "warmup.mp4";
    replay->videoRecordingController = video;  // the warm-up drops it
    replay->StartFakeRecording();
    Seconds(2);
    EXPECT_FALSE(replay->videoRecordingController);
    EXPECT_TRUE(exported.empty());
    EXPECT_TRUE(failures.empty());
    EXPECT_FALSE(replay->recording);
    // The whole cache is searched, not just Recordings, so a leftover in another cache folder
    // fails the test as well.
    EXPECT_EQ(FilesUnder(root() / "cache"), std::vector<std::filesystem::path>{});
}

// A recording that cannot be written: the shutter's panel goes away, the error is shown, and the
// shutter takes photos again once its usual block has passed.
class FailedRecordingTest : public VideoRecordingTest, public ::testing::WithParamInterface<int> {};

// Parameter 0 makes the recorder impossible to create; parameter 1 lets it record and blocks the
// finished file. Both must end alike: one failure, no export, no editor opened, the panels hidden
// and one error shown.
TEST_P(FailedRecordingTest, HidesThePanelAndShowsAnError) {
    Build();
    auto& crc = GameObject::Create("Hub").AddComponent<ComplexRecordingController>();
    (void)crc;
    std::vector<std::string> errors;
    ComplexRecordingController::ShowError->Add(
        [&](std::optional<std::string> text, bool) { errors.push_back(text.value_or("")); });

    auto& shutterGo = GameObject::Create("Shutter");
    // The shutter and the hand objects stay inactive until their references are set, and are then
    // activated together, so neither runs half wired.
    shutterGo.SetActive(false);
    auto& buttonGo = CreateUIObject("Button");
    auto* handler = &buttonGo.AddComponent<PointerHandler>();
    auto* button = &shutterGo.AddComponent<RecordingButton>();
    button->recordingButton = handler;
    button->BlockingPanel = &GameObject::Create("Blocking");
    button->BlockingPanel->SetActive(false);
    int photos = 0;
    RecordingButton::onPhotoButtonPressed->Add([&] { ++photos; });
    auto& handGo = GameObject::Create("Hand");
    handGo.SetActive(false);
    auto* hand = &handGo.AddComponent<FaceTracker::RecordingController>();
    hand->recordingButton = button;
    hand->recordingController = video;
    hand->recordingRect = frame;
    int edits = 0;
    // Stands in for opening the editor; the count must stay at 0, since a failed recording leaves
    // nothing to edit.
    hand->editorEntry = [&](const std::string&, float, RecordingPanelType) { ++edits; };
    shutterGo.SetActive(true);
    handGo.SetActive(true);
    Seconds(1.5);

    if (GetParam() == 0) {
        std::ofstream(root() / "not-a-folder") << "x";
        replay->outputPath = root() / "not-a-folder" / "video.mp4";  // no recorder can be made
    } else {
        replay->outputPath = root() / "out" / "video.mp4";
    }
    PointerEventData press;
    handler->OnPointerDown(press);
    // Held this long, the press becomes a recording. The press of three frames at the end of the
    // test is short enough to count as a photo.
    Seconds(1.2);
    ASSERT_TRUE(button->isRecording);
    if (GetParam() == 1) {
        ASSERT_TRUE(replay->recording);
        // A folder with something in it now occupies the output path, and a file cannot replace
        // it. It is made only once recording is under way, so that the failure comes at the end
        // and not at creation.
        std::filesystem::create_directories(replay->outputPath / "in-the-way");  // cannot move into place
    }
    Seconds(0.5);
    handler->OnPointerUp(press);
    Frames(1);
    EXPECT_FALSE(button->isRecording);
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return !failures.empty() || !exported.empty(); }));
    Frames(1);
    EXPECT_TRUE(exported.empty());
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_EQ(edits, 0);
    EXPECT_FALSE(button->BlockingPanel->activeSelf());
    EXPECT_FALSE(video->progressText->gameObject().activeSelf());
    EXPECT_FALSE(video->uiActionsBlockerImage->gameObject().activeSelf());
    ASSERT_EQ(errors.size(), 1u);
    // The user sees the hand controller's own text; the recorder's error goes to OnRecordingFailed
    // listeners.
    EXPECT_EQ(errors[0], hand->recordingFailedText);

    Seconds(1.2);
    handler->OnPointerDown(press);
    Frames(3);
    handler->OnPointerUp(press);
    Frames(2);
    EXPECT_EQ(photos, 1) << "the camera is usable again";
}

// The values match the branches on GetParam in the test. The naming function calls everything
// except 0 CannotFinish, so a third value would need a name of its own, as test names in a suite
// must be unique.
INSTANTIATE_TEST_SUITE_P(Failures, FailedRecordingTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "CannotCreate" : "CannotFinish"; });

}  // namespace
