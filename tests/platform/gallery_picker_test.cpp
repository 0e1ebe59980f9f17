/*
 * Checks how pictures are measured and how media is picked, using small files written into the
 * fixture's own folder. Orientation is read from EXIF and turned into the plug-in's code, which
 * the selection event then carries too. Picks and selections are requested in one frame and
 * answered in a later one, so the tests step the engine between the request and the check.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "platform/gallery/image_properties.h"
#include "platform/gallery/media_picker.h"
#include "support/engine_fixture.h"
#include "support/exif_jpeg.h"

namespace {
namespace fs = std::filesystem;
using namespace platform;

class GalleryPickerTest : public testing_support::EngineTest {
protected:
    // Writes a blank picture carrying the given EXIF orientation, since only its size and tags
    // matter to the callers.
    fs::path WriteJpeg(const std::string& name, int width, int height, int exif) {
        engine::Texture2D picture(width, height);
        auto path = root() / name;
        EXPECT_TRUE(engine::files::WriteFileAtomic(path, testing_support::ExifJpeg(picture, exif)));
        return path;
    }
};

TEST_F(GalleryPickerTest, PropertiesGiveTheSizeAndThePluginCodeOfTheExifOrientation) {
    // EXIF value -> plug-in code; 0 writes no EXIF.
    const int codes[][2] = {{0, -1}, {1, 0}, {2, 4}, {3, 2}, {4, 6}, {5, 5}, {6, 1}, {7, 7}, {8, 3}, {9, -1}};
    // Values outside 1 to 8 give -1, the same as no EXIF at all. The size stays 40 by 30 even for
    // the quarter turns (5 to 8), so it is the stored size and not the upright one.
    for (const auto& [exif, code] : codes) {
        auto path = WriteJpeg("e" + std::to_string(exif) + ".jpg", 40, 30, exif);
        ImageProperties properties = GalleryImages::GetImageProperties(path);
        EXPECT_EQ(properties.width, 40) << exif;
        EXPECT_EQ(properties.height, 30) << exif;
        EXPECT_EQ(properties.orientation, code) << exif;
    }
    engine::Texture2D png(7, 5);
    ASSERT_TRUE(engine::files::WriteFileAtomic(root() / "p.png", engine::EncodeToPNG(png)));
    ImageProperties p = GalleryImages::GetImageProperties(root() / "p.png");
    EXPECT_EQ(std::pair(p.width, p.height), std::pair(7, 5));
    EXPECT_EQ(p.orientation, -1);
    // Begins with the JPEG start marker but has no picture behind it, so looking at the first
    // bytes alone would not be enough to reject it.
    ASSERT_TRUE(engine::files::WriteFileAtomic(root() / "junk.jpg", std::string_view("\xFF\xD8 junk")));
    for (const char* name : {"junk.jpg", "missing.jpg"}) {
        ImageProperties none = GalleryImages::GetImageProperties(root() / name);
        EXPECT_EQ(none.width, 0) << name;
        EXPECT_EQ(none.orientation, -1) << name;
    }
}

TEST_F(GalleryPickerTest, PicksComeFromTheQueueAsCopiesAndAnEmptyQueueCancels) {
    auto photo = WriteJpeg("photo.jpg", 8, 8, 1);
    ASSERT_TRUE(engine::files::WriteFileAtomic(root() / "clip.mp4", std::string_view("mp4")));
    MediaPicker::Enqueue(photo);
    MediaPicker::Enqueue(root() / "clip.mp4");
    MediaPicker::Enqueue(root() / "missing.jpg");
    std::vector<std::string> answers;
    // Each pick keeps the picker busy until the next frame delivers its answer, so one has to be
    // completed before the next begins.
    auto pick = [&](int kinds) {
        MediaPicker::PickMedia(kinds, "Select", [&](const std::string& path) { answers.push_back(path); });
        EXPECT_TRUE(MediaPicker::IsMediaPickerBusy());
        Frames(1);
        EXPECT_FALSE(MediaPicker::IsMediaPickerBusy());
    };
    pick(kMediaImage | kMediaVideo);
    pick(kMediaImage);  // a video when only pictures were asked for
    pick(kMediaImage);  // gone
    pick(kMediaImage);  // nothing queued: cancelled
    // Cancelled and refused picks call back as well, with an empty path, so a caller always gets
    // its answer.
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(fs::path(answers[0]).parent_path(), root() / "cache" / "received");
    EXPECT_EQ(engine::files::ReadFile(answers[0]), engine::files::ReadFile(photo));
    EXPECT_EQ(answers[1], "");
    EXPECT_EQ(answers[2], "");
    EXPECT_EQ(answers[3], "");
}

TEST_F(GalleryPickerTest, PickerSelectionsRaiseTheirEventsWithTheOrientation) {
    std::vector<std::pair<std::string, int>> images;
    std::vector<std::string> videos;
    MediaPicker::ImageSelected->Add([&](const std::string& path, int orientation) { images.emplace_back(path, orientation); });
    MediaPicker::VideoSelected->Add([&](const std::string& path) { videos.push_back(path); });
    ASSERT_TRUE(engine::files::WriteFileAtomic(root() / "v.MOV", std::string_view("mov")));
    // EXIF 6 becomes code 1 in the event below, and the upper-case extension comes back in lower
    // case on the delivered path.
    MediaPicker::SelectFromPicker(WriteJpeg("turned.JPG", 8, 4, 6));
    MediaPicker::SelectFromPicker(root() / "v.MOV");
    // A missing file raises neither event, which the two counts of one below confirm.
    MediaPicker::SelectFromPicker(root() / "missing.jpg");
    EXPECT_TRUE(images.empty()) << "in a later frame";
    Frames(1);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].second, 1);
    EXPECT_EQ(fs::path(images[0].first).extension(), ".jpg");
    ASSERT_EQ(videos.size(), 1u);
    EXPECT_EQ(fs::path(videos[0]).extension(), ".mov");
}

}  // namespace
