/*
 * Checks a video decoder against small clips that the ffmpeg tool makes once for the whole suite.
 * Tests open a clip, pull frames into a texture one by one, and compare pixels, indices and times
 * with what the clip is known to hold or with frames read earlier. Reading, seeking and rewinding
 * share one position in the decoder, which the seek test relies on. Damaged files are cut from the
 * good clips or filled with bytes, to show where opening or reading has to fail.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "engine/media/video_decoder.h"
#include "support/engine_fixture.h"
#include "support/run_program.h"

extern char** environ;

namespace {

using namespace engine;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using testing_support::FindOnPath;
using testing_support::RunProgram;



void WriteBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty vector and no error, so a missing file shows up only
// in what is done with the bytes.
Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Test videos, made once for the suite with the ffmpeg tool.
class VideoDecoderTest : public testing_support::EngineTest {
protected:
    // Runs once before the suite's first test. Without the tool it returns early with `folder_`
    // empty and `made_` false, and `SetUp` then skips the tests.
    static void SetUpTestSuite() {
        ffmpeg_ = FindOnPath("ffmpeg");
        if (!ffmpeg_) return;
        folder_ = testing_support::MakeTempFolder("video");
        // `-y` lets the tool overwrite without asking and `-nostdin` keeps it from reading the
        // terminal; a result of 0 counts as success.
        auto make = [](std::vector<std::string> args) {
            args.insert(args.begin(), {"-nostdin", "-y", "-loglevel", "error"});
            return RunProgram(*ffmpeg_, args) == 0;
        };
        const std::string testsrc = "testsrc=size=160x120:rate=10";
        // The chain stops at the first failure, and its order matters: rotated.mp4 is made from
        // clip.mp4, and the upright picture from rotated.mp4. The test-pattern clips last 1 s at
        // 10 frames per second, which gives ten frames of 160x120.
        made_ = make({"-f", "lavfi", "-i", testsrc, "-t", "1", "-pix_fmt", "yuv420p", Path("clip.mp4")}) &&
                make({"-f", "lavfi", "-i", testsrc, "-t", "1", "-pix_fmt", "yuv420p", Path("clip.mkv")}) &&
                // Blue top-left quadrant on red, as shown on screen.
                make({"-f", "lavfi", "-i",
                      "color=c=red:size=160x120:rate=10,drawbox=x=0:y=0:w=80:h=60:color=blue:t=fill", "-t",
                      "0.3", "-pix_fmt", "yuv420p", Path("quadrant.mp4")}) &&
                make({"-i", Path("clip.mp4"), "-c", "copy", "-metadata:s:v:0", "rotate=90",
                      Path("rotated.mp4")}) &&
                // The rotated clip's first frame as the tool shows it, turned upright.
                make({"-i", Path("rotated.mp4"), "-frames:v", "1", Path("rotated_upright.png")}) &&
                make({"-f", "lavfi", "-i", testsrc, "-t", "1", "-pix_fmt", "yuv420p", "-movflags",
                      "+faststart", Path("faststart.mp4")});
    }
    // `folder_` stays empty when the tool was missing. The error_code overload keeps a failed
    // removal from throwing.
    static void TearDownTestSuite() {
        std::error_code ec;
        if (!folder_.empty()) fs::remove_all(folder_, ec);
    }
    // A missing tool skips the test, while a tool that is there but could not make the videos
    // fails it, so a broken set is not passed over.
    void SetUp() override {
        if (!ffmpeg_) GTEST_SKIP() << "the ffmpeg tool is not installed; cannot make test videos";
        ASSERT_TRUE(made_) << "ffmpeg could not make the test videos in " << folder_;
    }

    static std::string Path(const std::string& name) { return (folder_ / name).string(); }

    // Every frame of a file, in order.
    static std::vector<Bytes> AllFrames(VideoDecoder& decoder) {
        // Reads on from the current position and stops at an error just as at the end, so callers
        // compare the count or the frames. The bytes are copied because the next read overwrites
        // the texture.
        std::vector<Bytes> frames;
        Texture2D& texture = AssetStore::Create<Texture2D>(0, 0);
        while (decoder.ReadNextFrame(texture) == VideoReadResult::Frame) {
            auto raw = texture.GetRawTextureData();
            frames.emplace_back(raw.begin(), raw.end());
        }
        return frames;
    }

    // Static, because the suite-wide setup has no test object. The tests share these clips; those
    // that need damaged ones write them under other names.
    static inline std::optional<fs::path> ffmpeg_;
    static inline fs::path folder_;
    static inline bool made_ = false;
};

TEST_F(VideoDecoderTest, ReportsStreamProperties) {
    struct Case {
        const char* file;
        bool estimate;  // the container does not record the frame count
    };
    for (Case c : {Case{"clip.mp4", false}, Case{"clip.mkv", true}}) {
        SCOPED_TRACE(c.file);
        VideoDecoder decoder;
        std::string error;
        ASSERT_TRUE(decoder.Open(Path(c.file), &error)) << error;
        EXPECT_TRUE(decoder.isOpen());
        EXPECT_EQ(decoder.width(), 160);
        EXPECT_EQ(decoder.height(), 120);
        EXPECT_DOUBLE_EQ(decoder.frameRate(), 10.0);
        EXPECT_EQ(decoder.frameCountIsEstimate(), c.estimate);
        if (c.estimate) {
            // The estimate may be off by one, but reading to the end below must still give exactly
            // ten frames.
            EXPECT_NEAR(decoder.frameCount(), 10, 1);
        } else {
            EXPECT_EQ(decoder.frameCount(), 10);
        }
        EXPECT_NEAR(decoder.duration(), 1.0, 0.05);
        EXPECT_EQ(decoder.rotation(), 0);
        EXPECT_EQ(decoder.currentFrameIndex(), -1);
        EXPECT_EQ(AllFrames(decoder).size(), 10u);
    }
}

TEST_F(VideoDecoderTest, ReadsFramesInOrderThenEnds) {
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(Path("clip.mp4")));
    // Starts with the wrong size and format, so the checks after the loop prove that the decoder
    // changed both.
    Texture2D& texture = AssetStore::Create<Texture2D>(4, 4, TextureFormat::R8);
    std::vector<Bytes> frames;
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(decoder.ReadNextFrame(texture), VideoReadResult::Frame) << "frame " << i;
        EXPECT_EQ(decoder.currentFrameIndex(), i);
        EXPECT_NEAR(decoder.currentFrameTime(), i / 10.0, 1e-6);
        auto raw = texture.GetRawTextureData();
        frames.emplace_back(raw.begin(), raw.end());
    }
    EXPECT_EQ(texture.format(), TextureFormat::RGBA32);
    EXPECT_EQ(texture.width(), 160);
    EXPECT_EQ(texture.height(), 120);
    EXPECT_NE(frames[0], frames[1]);  // the test picture moves

    // Reaching the end, even twice, must leave the texture alone: the update count stays the same
    // and the pixels are still those of frame 9.
    uint32_t updates = texture.updateCount();
    EXPECT_EQ(decoder.ReadNextFrame(texture), VideoReadResult::EndOfStream);
    EXPECT_EQ(decoder.ReadNextFrame(texture), VideoReadResult::EndOfStream);
    EXPECT_EQ(texture.updateCount(), updates);
    auto raw = texture.GetRawTextureData();
    EXPECT_EQ(Bytes(raw.begin(), raw.end()), frames[9]);
}

TEST_F(VideoDecoderTest, FramesKeepTheBottomRowFirst) {
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(Path("quadrant.mp4")));
    Texture2D& texture = AssetStore::Create<Texture2D>(0, 0);
    ASSERT_EQ(decoder.ReadNextFrame(texture), VideoReadResult::Frame);
    // Thresholds in place of exact colours, since encoding and colour conversion are lossy; alpha
    // must be exactly 255.
    auto isBlue = [](Color32 c) { return c.b > 200 && c.r < 60 && c.g < 60 && c.a == 255; };
    auto isRed = [](Color32 c) { return c.r > 200 && c.b < 60 && c.g < 60 && c.a == 255; };
    // Rows count from the bottom, so the blue quadrant, drawn on screen rows 0 to 59, is found at
    // y = 60 to 119.
    auto at = [&](int x, int y) { return Color32(texture.GetPixel(x, y)); };
    EXPECT_TRUE(isBlue(at(20, 100)));  // top left on screen
    EXPECT_TRUE(isRed(at(20, 20)));    // bottom left
    EXPECT_TRUE(isRed(at(140, 100)));  // top right
    EXPECT_TRUE(isRed(at(140, 20)));
}

TEST_F(VideoDecoderTest, SeekDeliversTheSameFramesAsReading) {
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(Path("clip.mp4")));
    std::vector<Bytes> frames = AllFrames(decoder);
    ASSERT_EQ(frames.size(), 10u);

    Texture2D& texture = AssetStore::Create<Texture2D>(0, 0);
    // Seeks back from the end of the stream, further back, on to the last frame and then to the
    // first, so both directions and both ends are covered.
    for (int index : {6, 2, 9, 0}) {
        SCOPED_TRACE(index);
        std::string error;
        ASSERT_TRUE(decoder.SeekToFrame(index, &error)) << error;
        ASSERT_EQ(decoder.ReadNextFrame(texture), VideoReadResult::Frame);
        EXPECT_EQ(decoder.currentFrameIndex(), index);
        auto raw = texture.GetRawTextureData();
        EXPECT_EQ(Bytes(raw.begin(), raw.end()), frames[index]);
    }
    // Reading goes on from the frame sought.
    ASSERT_EQ(decoder.ReadNextFrame(texture), VideoReadResult::Frame);
    EXPECT_EQ(decoder.currentFrameIndex(), 1);

    // 10 is one past the last index. The rewind and full read afterwards show that refused seeks
    // leave the decoder usable.
    for (int bad : {-1, 10, 1000}) {
        std::string error;
        EXPECT_FALSE(decoder.SeekToFrame(bad, &error)) << bad;
        EXPECT_NE(error.find("Frame " + std::to_string(bad)), std::string::npos) << error;
    }
    ASSERT_TRUE(decoder.Rewind());
    EXPECT_EQ(AllFrames(decoder), frames);
}

TEST_F(VideoDecoderTest, RotationTurnsStoredFramesUpright) {
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(Path("rotated.mp4")));
    int rotation = decoder.rotation();
    // Either quarter turn is accepted, and the mapping below follows the one reported. Both swap
    // the sides: 160x120 stored becomes 120x160 upright.
    ASSERT_TRUE(rotation == 90 || rotation == 270) << rotation;
    Texture2D& stored = AssetStore::Create<Texture2D>(0, 0);
    ASSERT_EQ(decoder.ReadNextFrame(stored), VideoReadResult::Frame);

    DecodedImage upright = DecodeImage(ReadBytes(Path("rotated_upright.png")));
    ASSERT_TRUE(upright) << upright.error;
    ASSERT_EQ(upright.width, stored.height());
    ASSERT_EQ(upright.height, stored.width());
    // Stored pixel (x, y) lands at (y, W-1-x) on a clockwise turn and at (H-1-y, x) on a
    // counter-clockwise one (coordinates from the bottom left).
    int w = stored.width(), h = stored.height();
    int mismatches = 0, samples = 0;
    // One sample from each 8x8 block: 20 columns by 15 rows, 300 in all. Fewer than 300 / 20 = 15
    // of them may differ.
    for (int y = 4; y < h; y += 8) {
        for (int x = 4; x < w; x += 8) {
            // At 90 degrees stored (4, 12) is looked up at (12, 155); at 270 degrees it is at
            // (107, 4).
            int ux = rotation == 90 ? y : h - 1 - y;
            int uy = rotation == 90 ? w - 1 - x : x;
            const uint8_t* p = &upright.pixels[(static_cast<size_t>(uy) * upright.width + ux) * 4];
            Color32 s = Color32(stored.GetPixel(x, y));
            ++samples;
            if (std::abs(p[0] - s.r) > 40 || std::abs(p[1] - s.g) > 40 || std::abs(p[2] - s.b) > 40)
                ++mismatches;
        }
    }
    EXPECT_LT(mismatches, samples / 20) << mismatches << " of " << samples << " samples differ";
}

TEST_F(VideoDecoderTest, BadFilesFailWithTheReason) {
    Bytes clip = ReadBytes(Path("clip.mp4"));
    ASSERT_GT(clip.size(), 1000u);
    fs::create_directories(folder_ / "folder.mp4");
    WriteBytes(folder_ / "empty.mp4", {});
    Bytes garbage(4096);
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>((i * 7919 + 13) >> 3);
    WriteBytes(folder_ / "garbage.mp4", garbage);
    // clip.mp4 was made without faststart, so its index sits at the end and the first half lacks
    // it: `Open` itself has to fail.
    WriteBytes(folder_ / "cut.mp4", Bytes(clip.begin(), clip.begin() + static_cast<long>(clip.size() / 2)));

    struct Case {
        const char* file;
        const char* reason;
    };
    for (Case c : {Case{"missing.mp4", "not found"}, Case{"folder.mp4", "Not a video file"},
                   Case{"empty.mp4", "Cannot"}, Case{"garbage.mp4", "Cannot"}, Case{"cut.mp4", "Cannot"}}) {
        SCOPED_TRACE(c.file);
        VideoDecoder decoder;
        std::string error;
        EXPECT_FALSE(decoder.Open(Path(c.file), &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        EXPECT_FALSE(decoder.isOpen());
        EXPECT_EQ(decoder.width(), 0);
        // The 2x2 size shows whether a read on a decoder that is not open touched the texture.
        Texture2D& texture = AssetStore::Create<Texture2D>(2, 2);
        EXPECT_EQ(decoder.ReadNextFrame(texture), VideoReadResult::Error);
        EXPECT_FALSE(decoder.Rewind());
        EXPECT_EQ(texture.width(), 2);
    }

    // A failed open closes what was open before.
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(Path("clip.mp4")));
    EXPECT_FALSE(decoder.Open(Path("garbage.mp4")));
    EXPECT_FALSE(decoder.isOpen());
    EXPECT_TRUE(decoder.path().empty());
}

TEST_F(VideoDecoderTest, TruncatedStreamDeliversWhatIsThere) {
    // With the index at the front, a file cut short still opens. Cut within the first (key) frame,
    // nothing decodes: an error. Cut later, the frames that are there come, then the end.
    Bytes clip = ReadBytes(Path("faststart.mp4"));
    struct Case {
        double keep;
        bool anyFrame;
    };
    for (Case c : {Case{0.3, false}, Case{0.9, true}}) {
        SCOPED_TRACE(c.keep);
        WriteBytes(folder_ / "cut_faststart.mp4",
                   Bytes(clip.begin(), clip.begin() + static_cast<long>(clip.size() * c.keep)));
        VideoDecoder decoder;
        std::string error;
        ASSERT_TRUE(decoder.Open(Path("cut_faststart.mp4"), &error)) << error;
        Texture2D& texture = AssetStore::Create<Texture2D>(0, 0);
        int frames = 0;
        // Keeps the value that ended the loop, which tells a short but readable file from one that
        // gave no frame.
        VideoReadResult result;
        while ((result = decoder.ReadNextFrame(texture, &error)) == VideoReadResult::Frame) ++frames;
        if (c.anyFrame) {
            // Above zero and below ten: the cut must cost frames, yet once some were delivered the
            // shortage counts as a plain end and not as an error.
            EXPECT_GT(frames, 0);
            EXPECT_LT(frames, 10);
            EXPECT_EQ(result, VideoReadResult::EndOfStream) << error;
        } else {
            EXPECT_EQ(frames, 0);
            EXPECT_EQ(result, VideoReadResult::Error);
            EXPECT_NE(error.find("Cannot decode any frame"), std::string::npos) << error;
            EXPECT_EQ(texture.width(), 0);
        }
    }
}

}  // namespace
