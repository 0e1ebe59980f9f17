// The gallery stand-in: saves into <root>/<album>/<name> by temporary name and rename, refuses names
// that are not plain, and reads video properties.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "platform/gallery/gallery.h"
#include "platform/permissions/runtime_permissions.h"
#include "support/engine_fixture.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using platform::Gallery;

// Keeps the gallery inside the test's own folder. The root is static, so TearDown clears it to
// keep it from reaching other tests.
class GalleryTest : public testing_support::EngineTest {
protected:
    void SetUp() override { Gallery::SetRoot(root() / "gallery"); }
    void TearDown() override { Gallery::SetRoot({}); }

    // Every file under the gallery root, relative to it.
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        // The gallery folder may not exist before the first save, and iterating over a missing
        // folder would throw.
        if (!fs::exists(root() / "gallery")) return out;
        for (const auto& e : fs::recursive_directory_iterator(root() / "gallery"))
            if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root() / "gallery").string());
        // Folder iteration has no fixed order, so the list is sorted before it is compared.
        // Capitals sort before small letters, which puts pic.JPG ahead of pic.png.
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Covers both kinds of source: a file, whose bytes are copied unchanged, and a texture, which is
// encoded first.
TEST_F(GalleryTest, SavesFilesAndTexturesIntoTheAlbumFolder) {
    const fs::path clip = root() / "clip.mp4";
    ASSERT_TRUE(engine::files::WriteFileAtomic(clip, std::string("not really a video")));
    engine::Texture2D texture(4, 2);
    texture.SetPixel(1, 1, engine::Color(1, 0, 0, 1));

    auto video = Gallery::SaveVideoToGallery(clip, "Velmorant", "clip.mp4");
    ASSERT_TRUE(video.ok) << video.error;
    EXPECT_EQ(video.path, root() / "gallery" / "Velmorant" / "clip.mp4");
    EXPECT_EQ(*engine::files::ReadTextFile(video.path), "not really a video");

    auto png = Gallery::SaveImageToGallery(texture, "Velmorant", "pic.png");
    // The extension chooses the encoding regardless of case. The decoded formats below prove it:
    // the PNG keeps its alpha channel as RGBA32, while the JPEG has none and comes back as RGB24.
    auto jpg = Gallery::SaveImageToGallery(texture, "Velmorant", "pic.JPG");
    // Given a path instead of a texture, the save copies the file without encoding it again, so
    // the bytes must match the source exactly.
    auto copy = Gallery::SaveImageToGallery(png.path, "Other", "again.png");
    ASSERT_TRUE(png.ok && jpg.ok && copy.ok);
    auto decodedPng = engine::DecodeImage(*engine::files::ReadFile(png.path));
    auto decodedJpg = engine::DecodeImage(*engine::files::ReadFile(jpg.path));
    ASSERT_TRUE(decodedPng.ok && decodedJpg.ok);
    EXPECT_EQ(decodedPng.format, engine::TextureFormat::RGBA32);
    EXPECT_EQ(decodedJpg.format, engine::TextureFormat::RGB24);
    EXPECT_EQ(*engine::files::ReadFile(copy.path), *engine::files::ReadFile(png.path));

    // A second save replaces the file; nothing else is left behind (no temporary names).
    ASSERT_TRUE(engine::files::WriteFileAtomic(clip, std::string("second")));
    // Same album and name as the first save but new content, so reading "second" at the old path
    // shows the file was replaced.
    ASSERT_TRUE(Gallery::SaveVideoToGallery(clip, "Velmorant", "clip.mp4").ok);
    EXPECT_EQ(*engine::files::ReadTextFile(video.path), "second");
    EXPECT_EQ(Files(), (std::vector<std::string>{"Other/again.png", "Velmorant/clip.mp4", "Velmorant/pic.JPG",
                                                 "Velmorant/pic.png"}));
}

// Names and albums are refused if they could lead out of the album folder: separators, "..", or an
// absolute path, which would replace the root when joined to it. An empty name is refused as well,
// and a folder given as the source counts as no file.
TEST_F(GalleryTest, RefusesNamesThatAreNotPlainAndMissingSources) {
    const fs::path clip = root() / "clip.mp4";
    ASSERT_TRUE(engine::files::WriteFileAtomic(clip, std::string("x")));
    struct Case {
        fs::path source;
        std::string album, name, error;
    } cases[] = {
        {clip, "Velmorant", "../x", "not a plain file name"},
        {clip, "Velmorant", "a/b.mp4", "not a plain file name"},
        {clip, "Velmorant", "..", "not a plain file name"},
        {clip, "Velmorant", "", "not a plain file name"},
        {clip, "..", "x.mp4", "not a plain folder name"},
        {clip, "a/../..", "x.mp4", "not a plain folder name"},
        {clip, "/tmp", "x.mp4", "not a plain folder name"},
        {root() / "missing.mp4", "Velmorant", "x.mp4", "there is no file"},
        {root(), "Velmorant", "x.mp4", "there is no file"},
    };
    for (const auto& c : cases) {
        auto r = Gallery::SaveVideoToGallery(c.source, c.album, c.name);
        EXPECT_FALSE(r.ok) << c.album << " / " << c.name;
        // Searches for the phrase of the expected rule, so a case refused for some other reason
        // still fails the test.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
    engine::Texture2D texture(2, 2);
    // The texture overload applies the same name rule as the file one.
    EXPECT_FALSE(Gallery::SaveImageToGallery(texture, "Velmorant", "../x.png").ok);
    // Files() covers everything under the gallery root, and the next check looks one level above
    // it.
    EXPECT_TRUE(Files().empty());
    EXPECT_FALSE(fs::exists(root() / "x"));
}

// Without the write permission every save is refused and nothing lands in the gallery; once the
// permission is granted the same save goes through.
TEST_F(GalleryTest, NothingIsSavedWithoutTheWritePermission) {
    using platform::permissions::PermissionPolicy;
    using platform::permissions::RuntimePermissions;
    const fs::path clip = root() / "clip.mp4";
    ASSERT_TRUE(engine::files::WriteFileAtomic(clip, std::string("frames")));
    engine::Texture2D texture(4, 2);
    // A save does not ask for the permission itself: under AskAndGrant it is refused just as under
    // Denied, so the caller has to obtain the permission beforehand.
    for (auto policy : {PermissionPolicy::Denied, PermissionPolicy::AskAndGrant}) {
        RuntimePermissions::SetPolicy(platform::permissions::kWriteExternalStorage, policy);
        EXPECT_FALSE(Gallery::SaveImageToGallery(texture, "Velmorant", "pic.png").ok);
        EXPECT_FALSE(Gallery::SaveImageToGallery(clip, "Velmorant", "copy.mp4").ok);
        auto video = Gallery::SaveVideoToGallery(clip, "Velmorant", "clip.mp4");
        EXPECT_FALSE(video.ok);
        EXPECT_NE(video.error.find("permission"), std::string::npos) << video.error;
    }
    // Checked after both policies, so a refused save that left even a temporary file behind would
    // show here.
    EXPECT_EQ(Files(), std::vector<std::string>{});
    RuntimePermissions::SetPolicy(platform::permissions::kWriteExternalStorage, PermissionPolicy::Granted);
    EXPECT_TRUE(Gallery::SaveVideoToGallery(clip, "Velmorant", "clip.mp4").ok);
    EXPECT_EQ(Files(), std::vector<std::string>{"Velmorant/clip.mp4"});
}

TEST_F(GalleryTest, RootDefaultsToTheFolderBesideThePersistentData) {
    // SetUp has already set this same folder, so the root is cleared first; otherwise the check
    // would only read back that value.
    Gallery::SetRoot({});
    EXPECT_EQ(Gallery::root(), root() / "gallery");
}

TEST_F(GalleryTest, VideoPropertiesOfAFile) {
    // Looked up here and not in SetUp, so the other gallery tests still run where the tool is
    // missing.
    auto ffmpeg = testing_support::FindOnPath("ffmpeg");
    if (!ffmpeg) GTEST_SKIP() << "the ffmpeg tool is not installed";
    const fs::path clip = root() / "clip.mp4", turned = root() / "turned.mp4";
    // Makes a clip with known properties: 96 by 64 pixels and 2 seconds at 25 frames a second, so
    // 50 frames.
    ASSERT_EQ(testing_support::RunProgram(*ffmpeg, {"-nostdin", "-y", "-f", "lavfi", "-i",
                                                    "testsrc=size=96x64:rate=25", "-t", "2", "-pix_fmt", "yuv420p",
                                                    clip.string()}),
              0);
    // Copies the streams without encoding them again, so the two clips differ in the rotation and
    // not in the picture data.
    ASSERT_EQ(testing_support::RunProgram(*ffmpeg, {"-nostdin", "-y", "-i", clip.string(), "-metadata:s:v",
                                                    "rotate=90", "-codec", "copy", turned.string()}),
              0);
    auto p = Gallery::GetVideoProperties(clip);
    // The turned copy is checked modulo 180: 90 and 270 both leave 90, while 0 and 180 leave 0, so
    // either direction of a quarter turn passes and no turn or a half turn fails.
    auto t = Gallery::GetVideoProperties(turned);
    ASSERT_TRUE(p && t);
    EXPECT_EQ(p->width, 96);
    EXPECT_EQ(p->height, 64);
    // The tolerance is a little over one frame, which lasts 0.04 seconds at this rate.
    EXPECT_NEAR(p->duration, 2.0, 0.05);
    EXPECT_EQ(p->rotation, 0);
    // The rotation tag's direction differs between ffmpeg versions (Debian's 5.1 writes rotate=90 as a
    // quarter turn counter-clockwise); either way it is a quarter turn read from the display matrix.
    EXPECT_EQ(t->rotation % 180, 90) << t->rotation;
    // The error argument is optional, as the calls above leave it out; when given, it receives the
    // reason along with an empty result.
    std::string error;
    EXPECT_FALSE(Gallery::GetVideoProperties(root() / "missing.mp4", &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
