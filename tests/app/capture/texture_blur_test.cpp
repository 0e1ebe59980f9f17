#include <gtest/gtest.h>

#include <vector>

#include "capture/filters/texture_blur.h"
#include "engine/core/asset.h"
#include "engine/gfx/texture2d.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {
using TextureBlurTest = testing_support::EngineTest;

// The capture utility blurs at its own radius, applies the picture and times itself; a picture of
// another format is refused and left as it was.
TEST_F(TextureBlurTest, BlursAnRgbaPictureInPlaceAndRefusesOtherFormats) {
    Texture2D& picture = AssetStore::Create<Texture2D>(41, 41);
    picture.SetPixels32(std::vector<Color32>(41 * 41, Color32(0, 0, 0, 255)));
    picture.SetPixel32(20, 20, {255, 255, 255, 255});
    const uint32_t applied = picture.updateCount();
    const TextureBlur::Result blurred = TextureBlur::GaussianBlur(picture);
    EXPECT_TRUE(blurred.done);
    EXPECT_GE(blurred.timeUsedMilliseconds, 0);
    EXPECT_GT(picture.updateCount(), applied);
    EXPECT_LT(Color32(picture.GetPixel(20, 20)).r, 255);
    EXPECT_GT(Color32(picture.GetPixel(20 + TextureBlur::Radial / 2, 20)).r, 0) << "spread over the radius";

    Texture2D& rgb = AssetStore::Create<Texture2D>(4, 4, TextureFormat::RGB24);
    rgb.SetPixel(1, 1, Color::white);
    EXPECT_FALSE(TextureBlur::GaussianBlur(rgb).done);
    EXPECT_EQ(Color32(rgb.GetPixel(1, 1)), Color32(255, 255, 255, 255));
}
}  // namespace
