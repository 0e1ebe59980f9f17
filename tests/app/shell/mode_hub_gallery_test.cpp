// Gallery media tracked instead of the camera, and the post-process entry's refusals.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture2d.h"
#include "engine/media/video_player.h"
#include "capture/editor/postprocess_controller.h"
#include "platform/android/received_files.h"
#include "platform/gallery/media_picker.h"
#include "hub/complex_recording_controller.h"
#include "shell/modes/gallery_media.h"
#include "shell/modes/mode_controller.h"
#include "support/exif_jpeg.h"
#include "support/face_pictures.h"
#include "support/run_program.h"
#include "support/tracker_fixture.h"

using engine::GameObject;
namespace fs = std::filesystem;

// Checks the pure rules with tables and no fixture, so a wrong number shows up here apart from any
// loading or tracking trouble.
TEST(GalleryMediaRules, SizesOrientationsAndVideoAngles) {
    struct SizeCase {
        int w, h, ew, eh;
    };
    // The longer side is capped at 2048 and the other follows in proportion: 3000x4000 gives 3000
    // * 2048 / 4000 = 1536. For 3001 the exact value is 1536.5 and the expected 1538 is the next
    // even number above it. 2000x2048 and 640x480 already fit, so they are neither shrunk nor
    // enlarged.
    for (const SizeCase& c : {SizeCase{3000, 4000, 1536, 2048}, {3001, 4000, 1538, 2048}, {4032, 3024, 2048, 1536},
                              {2100, 2100, 2048, 2048}, {2000, 2048, 2000, 2048}, {640, 480, 640, 480}}) {
        const auto s = GalleryMedia::TrackedSize(c.w, c.h);
        EXPECT_EQ(s.width, c.ew) << c.w << "x" << c.h;
        EXPECT_EQ(s.height, c.eh) << c.w << "x" << c.h;
    }
    struct OrientationCase {
        int code;
        ImageOrientation orientation;
        int angle;
    };
    using O = ImageOrientation;
    // Codes 1 to 3 are plain turns, while 4 and 6 share the mirrored upright picture. The others,
    // including -1 and 42 from outside the range, fall back to Up instead of failing.
    for (const OrientationCase& c : {OrientationCase{-1, O::Up, 0}, {0, O::Up, 0}, {1, O::Right, 270}, {2, O::Down, 180},
                                     {3, O::Left, 90}, {4, O::UpMirrored, 0}, {5, O::Up, 0}, {6, O::UpMirrored, 0},
                                     {7, O::Up, 0}, {42, O::Up, 0}}) {
        EXPECT_EQ(GalleryMedia::FromGalleryCode(c.code), c.orientation) << c.code;
        EXPECT_EQ(GalleryMedia::AngleOf(c.orientation), c.angle) << c.code;
    }
    // None of the gallery codes above yields these two, so their angles are checked directly: a
    // mirrored turn has the angle of the plain one.
    EXPECT_EQ(GalleryMedia::AngleOf(O::RightMirrored), 270);
    EXPECT_EQ(GalleryMedia::AngleOf(O::DownMirrored), 180);
    // A quarter turn changes direction: 90 becomes 270 and -90 becomes 90, while 0, 180 and 270
    // stay. The mapping must be applied once to a reported angle, since a second pass would turn
    // the 90 made from -90 into 270.
    for (auto [reported, tracked] : {std::pair{90, 270}, {-90, 90}, {180, 180}, {0, 0}, {270, 270}})
        EXPECT_EQ(GalleryMedia::TrackedVideoAngle(reported), tracked) << reported;
}

namespace {

class ModeHubGalleryTest : public testing_support::TrackerTest {
protected:
    static constexpr const char* kConfig = "Facial Features Tracker - High.cfg";

    ModeHubGalleryTest() {
        const fs::path configs = engine::Paths::streamingAssetsPath() / "Visage Tracker";
        // copy_file does not create folders, so the target folder must exist by now. Overwriting
        // lets a copy left by an earlier run be replaced instead of throwing. The copy has to come
        // before MakeTracker, which is given the same file name.
        fs::copy_file(fs::path(OSTREL_SOURCE_DIR) / "assets" / "Visage Tracker" / kConfig, configs / kConfig,
                      fs::copy_options::overwrite_existing);
        GameObject::Create("ComplexRecordingController").AddComponent<ComplexRecordingController>();
        hub = &GameObject::Create("ModeController").AddComponent<ModeController>();
        for (auto* slot : {&hub->visageStuff, &hub->nonArCamera, &hub->masksContollers, &hub->nonArLight,
                           &hub->complexRecordingPanel, &hub->maskBuilderObj})
            *slot = &GameObject::Create("Object");
        tracker = &MakeTracker(kConfig);
        hub->tracker = tracker;
        auto& player = GameObject::Create("GalleryVideoPlayer").AddComponent<engine::VideoPlayer>();
        // The video test expects exactly this 64x96 as the size of the tracked texture although
        // its clip is 96x64, so the two must be changed together.
        player.targetTexture = &engine::AssetStore::Create<engine::RenderTexture>(64, 96, 0);
        hub->vPlayer = &player;
        // Errors are counted, so one report can be told from two; for the loading cover just the
        // last state is kept.
        ComplexRecordingController::ShowError->Add([this](std::optional<std::string>, bool) { ++errors; });
        ComplexRecordingController::ShowLoadingPanel->Add([this](bool on) { loading = on; });
        Frames(2);
    }

    // A JPEG of the astronaut's face on a wall, `width` x `height`.
    fs::path WritePhoto(const std::string& name, int width, int height) {
        testing_support::Layer head{&testing_support::Astronaut(), 98, 0, 252, 250};
        // The head sits in the middle and its scale grows with the width, about 12.6 for 3000 and
        // 1.35 for 320, so it fills the same share of the picture at each size.
        head.x = width / 2.0f, head.y = height / 2.0f, head.scale = width * 0.4f / 95.0f;
        const auto picture = testing_support::Compose(name, width, height, {head});
        engine::Texture2D texture(width, height);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns a path.
        EXPECT_TRUE(texture.LoadRawTextureData(picture.RgbaBottomFirst()));
        const fs::path file = root() / name;
        std::string error;
        EXPECT_TRUE(engine::files::WriteFileAtomic(file, testing_support::ExifJpeg(texture, 0, 85), &error)) << error;
        return file;
    }

    ModeController* hub = nullptr;
    FaceTracker::TrackerBasic* tracker = nullptr;
    int errors = 0;
    bool loading = false;
};

}  // namespace

TEST_F(ModeHubGalleryTest, APickedPhotoIsTrackedAtTheScaledSizeAndItsFaceIsFound) {
    platform::MediaPicker::Enqueue(WritePhoto("photo.jpg", 3000, 4000));
    // Set beforehand so that the later check proves that opening the photo took the hub out of AR.
    hub->arMode = true;
    hub->GetMediaAction();
    Frames(4);
    ASSERT_TRUE(tracker->CamTexture);
    EXPECT_EQ(tracker->CamTexture->width(), 1536);
    EXPECT_EQ(tracker->CamTexture->height(), 2048);
    EXPECT_EQ(tracker->imageRotation, 0);
    EXPECT_TRUE(tracker->ImageFromGallery);
    EXPECT_TRUE(ModeController::TrackingFromExternalMedia.get());
    EXPECT_FALSE(hub->arMode);
    // Comparing the extension alone keeps the test independent of the folder and name under which
    // the hub holds the picture.
    EXPECT_EQ(fs::path(hub->lastPath).extension(), ".jpg");
    EXPECT_TRUE(hub->lastTypeIsImage);
    EXPECT_FALSE(hub->maskBuilderObj->activeSelf());
    EXPECT_TRUE(hub->complexRecordingPanel->activeSelf());
    Frames(8);
    const auto& status = tracker->Data.TrackerStatus;
    // Exactly one entry may be 1: a false face found on the wall would fail this just as a missed
    // one would.
    EXPECT_EQ(std::count(status.begin(), status.end(), 1), 1) << "the one face of the photo is tracked";
    EXPECT_EQ(errors, 0);

    // Back from an editor, the same photo is opened again.
    const std::string path = hub->lastPath;
    hub->HideRecordingPanel();
    hub->OpenPrevState();
    Frames(3);
    EXPECT_EQ(hub->lastPath, path);
    EXPECT_TRUE(hub->complexRecordingPanel->activeSelf());
}

TEST_F(ModeHubGalleryTest, APhotoThatDoesNotLoadChangesNothingAndShowsAnError) {
    std::string error;
    ASSERT_TRUE(engine::files::WriteFileAtomic(root() / "broken.jpg", std::string("not a picture"), &error));
    // Both values are the opposite of what a successful load leaves behind, so a hub that changed
    // its state before the picture was decoded would be caught.
    hub->arMode = true;
    hub->complexRecordingPanel->SetActive(false);
    // The first file exists but cannot be decoded, the second was never written; both ways of
    // failing must end alike.
    for (const fs::path& file : {root() / "broken.jpg", root() / "missing.jpg"}) {
        SCOPED_TRACE(file.string());
        ModeController::AndroidImageReceivedForTracking.RaiseIfExists(file.string(), ImageOrientation::Up);
        Frames(3);
        EXPECT_TRUE(hub->lastPath.empty());
        EXPECT_FALSE(ModeController::TrackingFromExternalMedia.get());
        EXPECT_TRUE(hub->arMode);
        EXPECT_FALSE(tracker->ImageFromGallery);
        EXPECT_FALSE(hub->complexRecordingPanel->activeSelf());
    }
    // One error for each file, although three frames ran after each request.
    EXPECT_EQ(errors, 2);
}

TEST_F(ModeHubGalleryTest, AGalleryVideoReportingNinetyIsTrackedAtTwoHundredSeventy) {
    auto ffmpeg = testing_support::FindOnPath("ffmpeg");
    if (!ffmpeg) GTEST_SKIP() << "the ffmpeg tool is not installed; cannot make the test video";
    const fs::path clip = root() / "clip.mp4";
    // Makes two seconds of a 96x64 test pattern at 25 frames a second, 50 frames in all. -nostdin
    // keeps ffmpeg off the test's input and -y keeps it from stopping to ask about an existing
    // file.
    ASSERT_EQ(testing_support::RunProgram(*ffmpeg, {"-nostdin", "-y", "-f", "lavfi", "-i", "testsrc=size=96x64:rate=25",
                                                    "-t", "2", "-pix_fmt", "yuv420p", clip.string()}),
              0);
    ModeController::AndroidVideoReceivedForTracking.RaiseIfExists(clip.string(), 90);
    // No frame has run yet, so the cover and the converted angle must be in place by the time the
    // request returns.
    EXPECT_TRUE(loading);
    EXPECT_EQ(hub->lastAngle, 270);
    Frames(10);
    ASSERT_TRUE(tracker->CamTexture);
    EXPECT_EQ(tracker->imageRotation, 270);
    EXPECT_EQ(tracker->CamTexture->width(), 64);
    EXPECT_EQ(tracker->CamTexture->height(), 96);
    EXPECT_FALSE(loading) << "the first frame hides the cover";
    EXPECT_FALSE(hub->lastTypeIsImage);

    // Reopened, the reported rotation is normalised once, not twice.
    ModeController::AndroidVideoReceivedForTracking.RaiseIfExists(clip.string(), -90);
    Frames(2);
    hub->OpenPrevState();
    Frames(10);
    // -90 is stored as 90; converting the stored value again on reopening would give 270. The
    // earlier clip could not show this, because its 270 maps to itself.
    EXPECT_EQ(hub->lastAngle, 90);
    EXPECT_EQ(tracker->imageRotation, 90);
}

TEST_F(ModeHubGalleryTest, AVideoThatCannotPlayHidesTheCoverShowsAnErrorAndReopensTheLiveMode) {
    std::string error;
    ASSERT_TRUE(engine::files::WriteFileAtomic(root() / "broken.mp4", std::string("not a video"), &error));
    // Switched on beforehand so that the check at the end shows the live mode coming back with the
    // same camera.
    hub->frontCamera = true;
    ModeController::AndroidVideoReceivedForTracking.RaiseIfExists((root() / "broken.mp4").string(), 0);
    // The cover goes up before the player has found out that the clip is unusable, so the failure
    // path has to take it down again.
    EXPECT_TRUE(loading);
    Frames(3);
    EXPECT_FALSE(loading);
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(ModeController::TrackingFromExternalMedia.get());
    EXPECT_TRUE(hub->lastPath.empty());
    EXPECT_TRUE(hub->frontCamera);
}

TEST_F(ModeHubGalleryTest, PostprocessRefusalsLeaveTheCameraScreenAsItWas) {
    std::string error;
    ASSERT_TRUE(engine::files::WriteFileAtomic(root() / "broken.jpg", std::string("not a picture"), &error));
    // Counts requests to clear the masks. It must stay 0: a file has to be refused before anything
    // on the camera screen is thrown away.
    int cleared = 0;
    ModeController::DestroyAllMasks->Add([&] { ++cleared; });
    // Three kinds of refusal: a name that is no picture, a file that cannot be decoded and a file
    // that is not there.
    for (const fs::path& file : {root() / "notes.txt", root() / "broken.jpg", root() / "missing.jpeg"}) {
        SCOPED_TRACE(file.string());
        ModeController::OpenPostprocessE.RaiseIfExists(file.string());
        Frames(2);
        EXPECT_TRUE(hub->complexRecordingPanel->activeSelf());
        EXPECT_TRUE(hub->visageStuff->activeSelf());
    }
    EXPECT_EQ(errors, 3);
    EXPECT_EQ(cleared, 0);
    EXPECT_EQ(engine::GameObject::FindObjectOfType<PostprocessController>(true), nullptr);
}

// A received picture is read into memory at once: its copy goes then, or when it is refused.
TEST_F(ModeHubGalleryTest, AReceivedPictureCopyGoesOnceReadOrRefused) {
    std::string error;
    ASSERT_TRUE(engine::files::WriteFileAtomic(root() / "broken.jpg", std::string("not a picture"), &error));
    const fs::path photo = WritePhoto("photo.jpg", 320, 480);
    // The first file is refused and the second is a real picture, so both ends of the copy's life
    // are covered.
    for (const fs::path& source : {root() / "broken.jpg", photo}) {
        SCOPED_TRACE(source.string());
        auto copy = platform::android::ReceivedFiles::ReceivePath(source);
        ASSERT_TRUE(copy);
        ModeController::OpenPostprocessE.RaiseIfExists(*copy);
        Frames(2);
        EXPECT_FALSE(fs::exists(*copy));
        // Just the received copy may be deleted; the file it was made from belongs to someone else
        // and must survive.
        EXPECT_TRUE(fs::exists(source));
    }
}
