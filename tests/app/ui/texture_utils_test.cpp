/*
 * Checks rotated, mirrored, cropped and alpha-limited textures pixel by pixel, and the sorting of
 * file paths by extension. Most sources encode each pixel's coordinates in its colour, so reading
 * one output pixel tells which source pixel landed there. The crop test instead marks one byte of
 * a render texture and looks for it in the result's first pixel.
 */
#include <gtest/gtest.h>

#include "engine/core/asset.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture2d.h"
#include "support/engine_fixture.h"
#include "ui/utils/path_utils.h"
#include "ui/utils/texture_utils.h"

using namespace engine;
using UniUtils::PathUtils;
using UniUtils::TextureUtils;

namespace {
class TextureUtilsTest : public testing_support::EngineTest {
protected:
    // Each pixel encodes its own coordinates: r = x, g = y.
    Texture2D& Coordinates(int w, int h) {
        // Coordinates are cut to eight bits, so they are unique only while both sides stay at 256
        // or less.
        auto& t = AssetStore::Create<Texture2D>(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) t.SetPixel32(x, y, Color32{uint8_t(x), uint8_t(y), 0, 255});
        return t;
    }
    static std::pair<int, int> At(const Texture& t, int x, int y) {
        // Pixels lie row by row from the bottom: in a texture 4 wide, (3, 1) is index 1 * 4 + 3 =
        // 7.
        Color32 c = t.GetPixels32()[static_cast<size_t>(y) * t.width() + x];
        return {c.r, c.g};
    }
};
}  // namespace

TEST_F(TextureUtilsTest, QuarterTurnsSwapTheSidesAndMoveTheCorners) {
    auto& src = Coordinates(4, 2);
    auto& cw = TextureUtils::RotateTexture(src, true);
    EXPECT_EQ(cw.width(), 2);
    EXPECT_EQ(cw.height(), 4);
    EXPECT_EQ(At(cw, 0, 0), std::make_pair(3, 0)) << "lower left is the source's lower right";
    auto& ccw = TextureUtils::RotateTexture(src, false);
    EXPECT_EQ(At(ccw, 0, 0), std::make_pair(0, 1)) << "lower left is the source's upper left";
}

TEST_F(TextureUtilsTest, MirrorKeepsTheMiddleColumnOfAnOddWidth) {
    auto& m = TextureUtils::MirrorTexture(Coordinates(3, 1));
    EXPECT_EQ(At(m, 0, 0).first, 2);
    EXPECT_EQ(At(m, 1, 0).first, 1);
    EXPECT_EQ(At(m, 2, 0).first, 0);
}

TEST_F(TextureUtilsTest, MiddleSquareOfPortraitAndLandscape) {
    struct Case {
        int w, h, x0, y0, side;
    };
    for (const Case& c : {Case{1080, 1920, 0, 420, 1080}, Case{1920, 1080, 420, 0, 1080}, Case{6, 10, 0, 2, 6}}) {
        auto& rt = AssetStore::Create<RenderTexture>(c.w, c.h, 0);
        ASSERT_TRUE(rt.Create());
        // The buffer has to refer to the texture's own storage, or the mark written below would
        // never reach the crop.
        auto buffer = rt.colorBuffer();
        // Mark the expected corner of the square.
        size_t i = (static_cast<size_t>(c.y0) * c.w + c.x0) * 4;
        // Four bytes per pixel, red first: for 6 x 10 the square starts at row (10 - 6) / 2 = 2,
        // so the byte is (2 * 6 + 0) * 4 = 48.
        buffer[i] = 200;
        auto& sq = TextureUtils::ToMiddleSquareTexture2D(rt);
        EXPECT_EQ(sq.width(), c.side);
        EXPECT_EQ(sq.height(), c.side);
        EXPECT_EQ(sq.GetPixels32()[0].r, 200) << c.w << "x" << c.h;
    }
}

TEST_F(TextureUtilsTest, AlphaIsLimitedByValueOrMask) {
    auto& src = Coordinates(2, 1);
    auto& half = TextureUtils::ApplyTextureAlpha(src, 0.5f);
    // The source is opaque, so 255 * 0.5 = 127.5 is expected to round up to 128.
    EXPECT_EQ(half.GetPixels32()[0].a, 128);
    auto& mask = AssetStore::Create<Texture2D>(2, 1);
    // Only the right pixel is written; the 0 expected on the left relies on a new texture starting
    // with zero alpha.
    mask.SetPixel32(1, 0, Color32{0, 0, 0, 30});
    auto* masked = TextureUtils::ApplyTextureAlpha(src, mask);
    ASSERT_NE(masked, nullptr);
    EXPECT_EQ(masked->GetPixels32()[0].a, 0);
    EXPECT_EQ(masked->GetPixels32()[1].a, 30);
    EXPECT_EQ(TextureUtils::ApplyTextureAlpha(src, Coordinates(3, 1)), nullptr) << "sizes differ";
}

TEST(PathUtilsTest, ExtensionTable) {
    struct Case {
        const char* path;
        bool image, gif, video;
    };
    // Letter case is ignored, but the match is exact otherwise: "jpeg" does not count as an image
    // although "JPG" does.
    for (const Case& c : {Case{"a/photo.JPG", true, false, false}, Case{"photo.jpeg", false, false, false},
                          Case{"noextension", false, false, false}, Case{"x.png", true, false, false},
                          Case{"x.GIF", false, true, false}, Case{"clip.Mp4", false, false, true}}) {
        EXPECT_EQ(PathUtils::PathIsImage(c.path), c.image) << c.path;
        EXPECT_EQ(PathUtils::PathIsGif(c.path), c.gif) << c.path;
        EXPECT_EQ(PathUtils::PathIsVideo(c.path), c.video) << c.path;
    }
}
