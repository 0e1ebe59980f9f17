// Gallery media picked for tracking on the camera screen: the gallery button, the storage
// permission, the picker's answer, the still scaled for the tracker and the mask on the face it
// finds; a video's reported rotation turned for the tracker.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/e2e/e2e_support.h"
#include "app/e2e/picture_checks.h"
#include "engine/core/engine.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "platform/gallery/gallery.h"
#include "support/engine_fixture.h"
#include "support/face_pictures.h"
#include "support/run_program.h"

namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;

const std::string kGalleryButton = "ComplexRecordingPanel/PickFromGallery";
// Detection on what the tracker is handed (the live pattern has no face in it).
const std::vector<std::string> kDetector = {"--tracker-config", "Facial Features Tracker - High.cfg"};

// A photo of the given size with the astronaut's head at (x, y), scaled, written as a JPEG.
testing_support::FacePicture WritePhoto(const fs::path& file, int width, int height, float x, float y, float scale) {
    testing_support::Layer head{&testing_support::Astronaut(), 98, 0, 252, 250};
    head.x = x, head.y = y, head.scale = scale;
    auto photo = testing_support::Compose(file.filename().string(), width, height, {head});
    engine::Engine scoped;
    engine::Texture2D texture(photo.width(), photo.height());
    texture.LoadRawTextureData(photo.RgbaBottomFirst());
    auto jpeg = engine::EncodeToJPG(texture, 90);
    std::string error;
    EXPECT_TRUE(engine::files::WriteFileAtomic(file, std::string(jpeg.begin(), jpeg.end()), &error)) << error;
    return photo;
}

class GalleryPickRoadTest : public e2e::ScreenRoadTest {};
}  // namespace

// The gallery button on the AR view: a picked photo reaches the tracker with its long side held to
// 2048 and the mask chosen then (the catalogue's Silver) lands on the photo's face. The screen
// (half its size in the screenshot) is covered by the photo, cropped to fit and shown mirrored like
// the front camera's picture.
TEST_P(GalleryPickRoadTest, APhotoIsTrackedScaledAndTheMaskSitsOnItsFace) {
    struct Case {
        const char* name;
        int width, height;
        float x, y, scale;  // the head in the photo
        const char* tracked;
    };
    for (const Case& c : {Case{"tall", 3000, 4000, 1250, 1500, 6.0f, "1536 2048"},
                          Case{"wide", 4032, 3024, 2100, 1400, 5.0f, "2048 1536"}}) {
        SCOPED_TRACE(c.name);
        auto run = testing_support::MakeTempFolder("gallery-photo-run");
        const fs::path photoFile = run / (std::string(c.name) + ".jpg");
        const auto photo = WritePhoto(photoFile, c.width, c.height, c.x, c.y, c.scale);
        ASSERT_EQ(photo.faces.size(), 1u);
        const fs::path bare = run / "bare.png", masked = run / "masked.png";
        const std::string script = "permission READ_EXTERNAL_STORAGE granted\npick " + photoFile.string() +
                                   "\nwait-frames 3\nopen-camera ar\nwait-seconds 1.5\n"
                                   "tap " + kGalleryButton + "\nwait-seconds 1\n"
                                   "screenshot ObjectsCamera " + bare.string() + "\nchoose 1003\nwait-seconds 1\n"
                                   "screenshot ObjectsCamera " + masked.string() + "\nquit\n";
        ASSERT_EQ(e2e::RunScenario(run, "", script, screen(), nullptr, kDetector), 0) << e2e::Read(run / "ostrel.log");
        const std::string log = e2e::Read(run / "ostrel.log");
        EXPECT_THAT(log, HasSubstr("Media Received :" + (run / "cache" / "received").string()))
            << "the picker's own copy";
        EXPECT_THAT(log, HasSubstr("[info] Texture: " + std::string(c.tracked) + "\n"));
        EXPECT_THAT(log, HasSubstr("[info] Image angle: 0\n"));

        const auto before = e2e::LoadPicture(bare), after = e2e::LoadPicture(masked);
        ASSERT_EQ(after.width, screen().ShotWidth());
        ASSERT_EQ(after.height, screen().ShotHeight());
        const double shotWidth = after.width, shotHeight = after.height;
        const double scale = std::max(shotWidth / photo.width(), shotHeight / photo.height());
        const double cropX = (photo.width() * scale - shotWidth) / 2, cropY = (photo.height() * scale - shotHeight) / 2;
        const auto& face = photo.faces[0];
        const double faceX = shotWidth - (face.x * scale - cropX), faceY = face.y * scale - cropY;
        const double faceWidth = face.width * scale;
        const auto mask = e2e::ChangedSpot(before, after, 90);
        EXPECT_GT(mask.count, static_cast<size_t>(0.3 * faceWidth * faceWidth)) << "a face-sized mask";
        EXPECT_NEAR(mask.x, faceX, 0.3 * faceWidth);
        EXPECT_NEAR(mask.y, faceY, 0.4 * faceWidth);
        EXPECT_GT(mask.left, faceX - 1.2 * faceWidth);
        EXPECT_LT(mask.right, faceX + 1.2 * faceWidth);
        EXPECT_GT(mask.top, faceY - 1.5 * faceWidth);
        EXPECT_LT(mask.bottom, faceY + 1.5 * faceWidth);
        if (!::testing::Test::HasFailure()) fs::remove_all(run);
    }
}

// A gallery video whose file reports a quarter turn of 90 degrees is tracked at 270.
TEST_P(GalleryPickRoadTest, AVideoReportingNinetyIsTrackedAtTwoHundredSeventy) {
    auto ffmpeg = testing_support::FindOnPath("ffmpeg");
    if (!ffmpeg) GTEST_SKIP() << "the ffmpeg tool is not installed; cannot make the test video";
    auto run = testing_support::MakeTempFolder("gallery-video-run");
    const fs::path plain = run / "plain.mp4", clip = run / "clip.mp4";
    ASSERT_EQ(testing_support::RunProgram(*ffmpeg, {"-nostdin", "-y", "-v", "error", "-f", "lavfi", "-i",
                                                    "testsrc=size=96x64:rate=25", "-t", "2", "-pix_fmt", "yuv420p",
                                                    plain.string()}),
              0);
    // The rotation tag's direction differs between ffmpeg versions: keep the one read back as 90.
    for (const char* tag : {"rotate=90", "rotate=270"}) {
        ASSERT_EQ(testing_support::RunProgram(*ffmpeg, {"-nostdin", "-y", "-v", "error", "-i", plain.string(),
                                                        "-metadata:s:v", tag, "-codec", "copy", clip.string()}),
                  0);
        auto properties = platform::Gallery::GetVideoProperties(clip);
        ASSERT_TRUE(properties);
        if (properties->rotation == 90) break;
    }
    const std::string script = "permission READ_EXTERNAL_STORAGE granted\npick " + clip.string() +
                               "\nwait-frames 3\nopen-camera ar\nwait-seconds 1.5\n"
                               "tap " + kGalleryButton + "\nwait-seconds 1\nquit\n";
    ASSERT_EQ(e2e::RunScenario(run, "", script, screen(), nullptr, kDetector), 0) << e2e::Read(run / "ostrel.log");
    const std::string log = e2e::Read(run / "ostrel.log");
    EXPECT_THAT(log, HasSubstr("[info] Video rotation: 90\n"));
    EXPECT_THAT(log, HasSubstr("[info] Normalized angle: 270\n"));
    EXPECT_THAT(log, HasSubstr("[info] Image angle: 270\n")) << "the first frame reached the tracker";
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}

INSTANTIATE_TEST_SUITE_P(Screens, GalleryPickRoadTest, ::testing::ValuesIn(e2e::kScreens), e2e::ScreenName);
