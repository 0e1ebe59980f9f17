/*
 * Tests GIF reading and playing against files made on the spot, so the expected pixels follow from
 * the frame specs. WriteGif turns the specs into a file with giflib; the tests then read its info,
 * decode it into full-size composited textures, break it, or play it under a string key. Pixels
 * are named from the top row down, as in the file, and At turns that into the texture's bottom-up
 * rows. The palette colours are exact, so pixels are compared without tolerance.
 */
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/gfx/texture2d.h"
#include "engine/media/gif_decoder.h"
#include "engine/media/gif_player.h"
#include "support/engine_fixture.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

// Screen size of the files that WriteGif makes. At flips rows with H, so it suits only textures of
// this height.
constexpr int W = 8, H = 6;
// Palette indices.
constexpr int kClear = 0, kRed = 1, kGreen = 2, kBlue = 3;
constexpr Color32 kNone{0, 0, 0, 0}, kRedPx{255, 0, 0, 255}, kGreenPx{0, 255, 0, 255},
    kBluePx{0, 0, 255, 255};

// One frame to write: a rectangle on the W x H screen, in one colour unless rowStripes overrides
// it. Without transparentCorner the frame declares no transparent index, and palette entry 0 would
// then be plain black.
struct GifFrameSpec {
    int left, top, width, height;
    int color;                       // every pixel of the frame
    int disposal;                    // DISPOSE_*
    int delay;                       // hundredths of a second
    bool transparentCorner = false;  // the frame's top-left pixel uses the transparent index
    bool interlaced = false;
    bool rowStripes = false;  // row r of the frame gets colour 1 + r % 3 instead
};

// Writes a GIF with giflib's encoder.
void WriteGif(const fs::path& path, const std::vector<GifFrameSpec>& frames) {
    // A failed assertion ends only this function, not the calling test, which goes on with
    // whatever file was left.
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    ASSERT_NE(gif, nullptr) << GifErrorString(error);
    GifColorType colors[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colors);
    // The version has to be set before the screen description, which writes the header with it.
    // Graphics control blocks belong to the 89a form.
    EGifSetGifVersion(gif, true);
    ASSERT_EQ(EGifPutScreenDesc(gif, W, H, 8, 0, map), GIF_OK);
    for (const GifFrameSpec& f : frames) {
        GraphicsControlBlock gcb{f.disposal, false, f.delay,
                                 f.transparentCorner ? kClear : NO_TRANSPARENT_COLOR};
        GifByteType ext[4];
        size_t len = EGifGCBToExtension(&gcb, ext);
        ASSERT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext), GIF_OK);
        ASSERT_EQ(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, nullptr), GIF_OK);
        std::vector<int> rows;
        if (f.interlaced) {
            // EGifPutLine stores rows in the order it gets them, so the four interlace passes are
            // laid out here. A height of 6 gives 0, then 4, then 2, then 1, 3, 5.
            const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < f.height; y += step[pass]) rows.push_back(y);
        } else {
            for (int y = 0; y < f.height; ++y) rows.push_back(y);
        }
        for (int r : rows) {
            // Here r is the row's place in the picture, not its turn in the stream: row 4 gets
            // colour 1 + 4 % 3 = 2, green, even when it is written second.
            std::vector<GifPixelType> line(f.width,
                                           static_cast<GifPixelType>(f.rowStripes ? 1 + r % 3 : f.color));
            if (f.transparentCorner && r == 0) line[0] = kClear;
            ASSERT_EQ(EGifPutLine(gif, line.data(), f.width), GIF_OK);
        }
    }
    // giflib made its own copy of the map for the screen, so this one has to be freed here.
    // Closing then writes the trailer.
    GifFreeMapObject(map);
    ASSERT_EQ(EGifCloseFile(gif, &error), GIF_OK) << GifErrorString(error);
}

// Pixel at column x, row y counted from the top as in the file.
Color32 At(const Texture2D& t, int x, int y) { return Color32(t.GetPixel(x, H - 1 - y)); }

void ExpectPixel(const Texture2D& t, int x, int y, Color32 want, const std::string& what) {
    Color32 got = At(t, x, y);
    EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b && got.a == want.a)
        << what << " at (" << x << "," << y << "): got " << int(got.r) << "," << int(got.g) << ","
        << int(got.b) << "," << int(got.a);
}

class GifTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        // Frame 0: red screen, kept. Frame 1: green 3x2 at (2,2) with a see-through corner,
        // cleared to the background afterwards. Frame 2: blue 2x2 at (0,0), restored afterwards.
        // Frame 3: one green pixel at (7,5).
        gif_ = root() / "four.gif";
        WriteGif(gif_, {{0, 0, W, H, kRed, DISPOSE_DO_NOT, 0},
                        {2, 2, 3, 2, kGreen, DISPOSE_BACKGROUND, 20, true},
                        {0, 0, 2, 2, kBlue, DISPOSE_PREVIOUS, 30},
                        {7, 5, 1, 1, kGreen, DISPOSE_DO_NOT, 10}});
    }
    fs::path gif_;
};

TEST_F(GifTest, ReadsInfoWithoutDecoding) {
    GifInfo info = ReadGifInfo(gif_);
    ASSERT_TRUE(info.ok) << info.error;
    EXPECT_EQ(info.width, W);
    EXPECT_EQ(info.height, H);
    EXPECT_EQ(info.frameCount, 4);
    EXPECT_DOUBLE_EQ(info.frameDelay, 0.1) << "a delay of 0 reads as 0.1 s";

    fs::path slow = root() / "slow.gif";
    WriteGif(slow, {{0, 0, W, H, kBlue, DISPOSE_DO_NOT, 45}});
    info = ReadGifInfo(slow);
    ASSERT_TRUE(info.ok) << info.error;
    EXPECT_EQ(info.frameCount, 1);
    EXPECT_DOUBLE_EQ(info.frameDelay, 0.45);
}

TEST_F(GifTest, CompositesFramesWithDisposalAndTransparency) {
    GifAnimation gif = DecodeGif(gif_);
    ASSERT_TRUE(gif.ok) << gif.error;
    ASSERT_EQ(gif.frames.size(), 4u);
    EXPECT_EQ(gif.delays, (std::vector<double>{0.1, 0.2, 0.3, 0.1}));
    for (auto& f : gif.frames) {
        ASSERT_TRUE(f);
        EXPECT_EQ(f->width(), W);
        EXPECT_EQ(f->height(), H);
        EXPECT_EQ(f->format(), TextureFormat::RGBA32);
    }
    const Texture2D &f0 = *gif.frames[0], &f1 = *gif.frames[1], &f2 = *gif.frames[2], &f3 = *gif.frames[3];
    ExpectPixel(f0, 0, 0, kRedPx, "frame 0 top-left");
    ExpectPixel(f0, 7, 5, kRedPx, "frame 0 bottom-right");
    // Frame 1 covers columns 2 to 4 and rows 2 to 3, so (4, 3) is its last pixel and (5, 3) lies
    // just outside. Its corner (2, 2) is not drawn, so frame 0's red shows through.
    ExpectPixel(f1, 2, 2, kRedPx, "frame 1 see-through corner");
    ExpectPixel(f1, 3, 2, kGreenPx, "frame 1 inside");
    ExpectPixel(f1, 4, 3, kGreenPx, "frame 1 inside");
    ExpectPixel(f1, 5, 3, kRedPx, "frame 1 outside");
    ExpectPixel(f1, 0, 0, kRedPx, "frame 1 kept frame 0");
    ExpectPixel(f2, 0, 0, kBluePx, "frame 2 inside");
    ExpectPixel(f2, 1, 1, kBluePx, "frame 2 inside");
    // Frame 1's disposal takes effect before frame 2 is drawn. The clear gives alpha 0, not a
    // palette colour, and takes in the corner that frame 1 left undrawn.
    ExpectPixel(f2, 3, 2, kNone, "frame 1 cleared to the background");
    ExpectPixel(f2, 2, 2, kNone, "frame 1's whole rectangle cleared");
    ExpectPixel(f2, 6, 4, kRedPx, "frame 0 still shows");
    // Restoring goes back to the screen just before frame 2 was drawn, which is after frame 1's
    // clear: (0, 0) is red again while (3, 2) stays empty.
    ExpectPixel(f3, 0, 0, kRedPx, "frame 2 restored to what was before it");
    ExpectPixel(f3, 3, 2, kNone, "the cleared rectangle stays clear");
    ExpectPixel(f3, 7, 5, kGreenPx, "frame 3 drawn");
    gif.DestroyFrames();

    // An interlaced frame keeps its rows in place.
    fs::path interlaced = root() / "interlaced.gif";
    // The colour 0 has no effect, as rowStripes is set. Rows left in stream order would be 0, 4,
    // 2, 1, 3, 5, and row 3 would then show green instead of red.
    WriteGif(interlaced, {{0, 0, W, H, 0, DISPOSE_DO_NOT, 10, false, true, true}});
    gif = DecodeGif(interlaced);
    ASSERT_TRUE(gif.ok) << gif.error;
    const Color32 stripes[] = {kRedPx, kGreenPx, kBluePx};
    for (int y = 0; y < H; ++y) ExpectPixel(*gif.frames[0], 3, y, stripes[y % 3], "interlaced row");
    gif.DestroyFrames();
}

TEST_F(GifTest, RefusesBrokenAndOversizedFiles) {
    std::vector<char> good;
    {
        std::ifstream in(gif_, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto write = [&](const std::string& name, const std::vector<char>& bytes) {
        fs::path p = root() / name;
        std::ofstream out(p, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return p;
    };
    fs::path truncated =
        write("truncated.gif", std::vector<char>(good.begin(), good.begin() + good.size() / 2));
    fs::path text = write("text.gif", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'});
    // The cut falls right after the 13 bytes of signature and screen description and the palette
    // of 4 colours at 3 bytes each.
    fs::path noFrames = write("empty.gif", std::vector<char>(good.begin(), good.begin() + 13 + 12));
    // Fourteen bytes declaring an 8192x8192 screen and holding no picture.
    fs::path hugeScreen = write("huge.gif", {'G', 'I', 'F', '8', '9', 'a', 0x00, 0x20, 0x00, 0x20, 0, 0, 0, 0x3B});

    struct Case {
        const char* name;
        fs::path path;
        GifLimits limits;
        const char* message;
    };
    // The limits are, in order, side, pixels, frames and bytes. Each of the last rows lowers one
    // of them below what the good file needs: a side of 4 against 8, 47 pixels against 8 * 6 = 48,
    // 2 frames against 4, and 576 bytes, three frames of 192, against four.
    const Case cases[] = {
        {"truncated", truncated, {}, "corrupt or truncated"},
        {"not a GIF", text, {}, "Cannot read GIF"},
        {"missing", root() / "missing.gif", {}, "GIF file not found"},
        {"a folder", root(), {}, "Not a GIF file"},
        {"side limit", gif_, {4, 1 << 20, 2000, size_t{512} << 20}, "too large: 8x6"},
        {"pixel limit", gif_, {8192, 47, 2000, size_t{512} << 20}, "too large: 8x6"},
        {"a screen of 67 megapixels", hugeScreen, {}, "too large: 8192x8192"},
        {"frame limit", gif_, {8192, 1 << 20, 2, size_t{512} << 20}, "too many frames"},
        {"memory limit", gif_, {8192, 1 << 20, 2000, size_t{W * H * 4 * 3}}, "too large to decode"},
    };
    size_t assets = AssetStore::Count();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GifAnimation gif = DecodeGif(c.path, c.limits);
        EXPECT_FALSE(gif.ok);
        EXPECT_TRUE(gif.frames.empty());
        EXPECT_NE(gif.error.find(c.message), std::string::npos) << gif.error;
        // Reading only the info must refuse the same files with the same message, the memory limit
        // included.
        GifInfo info = ReadGifInfo(c.path, c.limits);
        EXPECT_FALSE(info.ok);
        EXPECT_NE(info.error.find(c.message), std::string::npos) << info.error;
    }
    EXPECT_EQ(AssetStore::Count(), assets) << "a failed decode leaves no texture behind";
    GifAnimation empty = DecodeGif(noFrames);
    EXPECT_FALSE(empty.ok);
    EXPECT_FALSE(empty.error.empty());
}

TEST_F(GifTest, PlayerAdvancesWithEngineTimeUnderItsKey) {
    std::optional<std::tuple<Texture2D*, int, int>> first;
    std::string error;
    ASSERT_TRUE(GifPlayer::Play(
        "preview", gif_, [&](Texture2D* t, int w, int h) { first = std::make_tuple(t, w, h); }, &error))
        << error;
    Texture2D* texture = GifPlayer::Lookup("preview");
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(first.has_value()) << "the first frame is reported in a later frame";
    EXPECT_TRUE(GifPlayer::isPlaying("preview"));
    EXPECT_EQ(GifPlayer::frameCount("preview"), 4);
    ExpectPixel(*texture, 3, 2, kRedPx, "first frame");

    const double dt = 0.05;
    Frames(1, dt);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, std::make_tuple(texture, W, H));
    // Delays 0.1, 0.2, 0.3, 0.1 s: checked half-way between the changes.
    struct Step {
        int frames;
        int frame;
    };
    // At 0.05 s a frame the checks fall at 0.05, 0.15, 0.35, 0.65, 0.75 and 0.95 s. One round
    // lasts 0.7 s, so the last two are 0.05 and 0.25 s into the second round, on frames 0 and 1.
    for (Step s : {Step{1, 0}, Step{2, 1}, Step{4, 2}, Step{6, 3}, Step{2, 0}, Step{4, 1}}) {
        Frames(s.frames, dt);
        EXPECT_EQ(GifPlayer::frame("preview"), s.frame);
    }
    ExpectPixel(*texture, 3, 2, kGreenPx, "the texture shows the current frame");

    EXPECT_TRUE(GifPlayer::Pause("preview"));
    EXPECT_FALSE(GifPlayer::isPlaying("preview"));
    // Twenty frames are 1 s: a clock left running from 0.25 s would reach 1.25 s, which is 0.55 s
    // into a round and on frame 2. After resuming, 0.2 s more gives 0.45 s, and frame 2 is then
    // right.
    Frames(20, dt);
    EXPECT_EQ(GifPlayer::frame("preview"), 1);
    EXPECT_TRUE(GifPlayer::Resume("preview"));
    Frames(4, dt);
    EXPECT_EQ(GifPlayer::frame("preview"), 2);
    EXPECT_TRUE(GifPlayer::Stop("preview"));
    EXPECT_EQ(GifPlayer::frame("preview"), 0);
    EXPECT_FALSE(GifPlayer::isPlaying("preview"));
    ExpectPixel(*texture, 3, 2, kRedPx, "stopped on the first frame");

    // The texture pointer is not used after this. With the key gone, the calls below answer false,
    // and the frame number is -1.
    EXPECT_TRUE(GifPlayer::Release("preview"));
    EXPECT_EQ(GifPlayer::Lookup("preview"), nullptr);
    for (auto op : {GifPlayer::Pause, GifPlayer::Resume, GifPlayer::Stop, GifPlayer::Release})
        EXPECT_FALSE(op("preview"));
    EXPECT_EQ(GifPlayer::frame("preview"), -1);

    // A file that cannot be decoded leaves nothing under its key.
    fs::path broken = root() / "broken.gif";
    std::ofstream(broken) << "GIF89a";
    EXPECT_FALSE(GifPlayer::Play("broken", broken, {}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(GifPlayer::Lookup("broken"), nullptr);
}

}  // namespace
