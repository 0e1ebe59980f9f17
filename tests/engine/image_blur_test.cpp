/*
 * Checks the blur at two levels: the box widths picked for a sigma, then whole textures that are
 * blurred in place and read back. The fixture supplies textures filled with one colour, and the
 * tests paint single pixels on top. A flat picture must come back exact, while a bright spot is
 * judged by its total and its spread.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/gfx/texture2d.h"
#include "engine/image/gaussian_blur.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {
class BlurTest : public testing_support::EngineTest {
protected:
    Texture2D& Picture(int w, int h, Color32 fill) {
        Texture2D& t = AssetStore::Create<Texture2D>(w, h);
        t.SetPixels32(std::vector<Color32>(static_cast<size_t>(w) * h, fill));
        return t;
    }
};
}  // namespace

TEST_F(BlurTest, BoxWidthsFollowTheIdealAveragingWidth) {
    // A box of width w has variance (w * w - 1) / 12, so 11, 11 and 13 add up to 34, close to 6 *
    // 6 = 36.
    EXPECT_EQ(image::BoxesForGauss(6, 3), (std::vector<int>{11, 11, 13}));
    EXPECT_EQ(image::BoxesForGauss(1, 3), (std::vector<int>{1, 1, 3}));
    // m = 1.5 in both: halves go to even.
    EXPECT_EQ(image::BoxesForGauss(2, 3), (std::vector<int>{3, 3, 5}));
}

TEST_F(BlurTest, OneColourStaysAndABrightPixelSpreadsLikeAGaussian) {
    Texture2D& flat = Picture(7, 5, {200, 10, 90, 255});
    ASSERT_TRUE(image::GaussianBlur(flat, 6));
    for (Color32 c : flat.GetPixels32()) EXPECT_EQ(c, Color32(200, 10, 90, 255));

    // A 255-wide spot of 40x40 in a 81x81 black field: the mass stays and its spread is about sigma.
    Texture2D& dot = Picture(81, 81, {0, 0, 0, 255});
    for (int y = 38; y < 43; ++y)
        for (int x = 38; x < 43; ++x) dot.SetPixel32(x, y, {255, 255, 255, 255});
    ASSERT_TRUE(image::GaussianBlur(dot, 6));
    double mass = 0, spread = 0;
    for (int y = 0; y < 81; ++y)
        for (int x = 0; x < 81; ++x) {
            double v = Color32(dot.GetPixel(x, y)).r;
            mass += v;
            spread += v * (x - 40) * (x - 40);
        }
    // 25 lit pixels of 255 make 6375, and the 5% leaves room for rounding to bytes.
    EXPECT_NEAR(mass, 25 * 255.0, 25 * 255.0 * 0.05);
    // The 5x5 spot has a variance of 2 itself; with 34 from the boxes that gives a deviation of 6.
    EXPECT_NEAR(std::sqrt(spread / mass), 6.0, 1.0);
    EXPECT_EQ(Color32(dot.GetPixel(40, 40)).r, Color32(dot.GetPixel(40, 40)).g);
    EXPECT_LT(Color32(dot.GetPixel(40, 40)).r, 40);
}

TEST_F(BlurTest, NarrowPicturesRepeatTheirEdgesAndOtherFormatsAreRefused) {
    // Narrower and lower than a box: the edges repeat, nothing is read outside the rows.
    Texture2D& strip = Picture(3, 2, {0, 0, 0, 0});
    strip.SetPixel32(0, 0, {255, 255, 255, 255});
    ASSERT_TRUE(image::GaussianBlur(strip, 6));
    // Only one pixel had any alpha, so a value above zero everywhere shows that it reached the
    // whole strip.
    for (Color32 c : strip.GetPixels32()) EXPECT_GT(c.a, 0);

    Texture2D& rgb = AssetStore::Create<Texture2D>(4, 4, TextureFormat::RGB24);
    EXPECT_FALSE(image::GaussianBlur(rgb, 6));
}
