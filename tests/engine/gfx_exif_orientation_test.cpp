// Decoded pictures turned upright by their EXIF orientation, in every pixel format.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gfx/exif_orientation.h"

namespace {

// A 3 x 2 picture (bottom row first) whose pixel (x, y) holds 10 * y + x in every channel.
engine::DecodedImage Numbered(engine::TextureFormat format) {
    // Setting ok marks this as a decoded picture. The test of a failed decode below relies on the
    // default, where ok is false.
    engine::DecodedImage image;
    image.ok = true;
    image.width = 3;
    image.height = 2;
    image.format = format;
    const int bpp = engine::BytesPerPixel(format);
    // Bytes are packed row by row with no padding between rows. In RGB24 pixel (2, 1) starts at
    // byte (1 * 3 + 2) * 3 = 15 and holds 12 three times.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            for (int c = 0; c < bpp; ++c) image.pixels.push_back(static_cast<uint8_t>(10 * y + x));
    return image;
}

}  // namespace

TEST(ExifOrientation, EveryOrientationIsTurnedUprightInEveryFormat) {
    // The upright rows, top row first, as a viewer shows the stored 3 x 2 picture
    // (stored top row: 10 11 12, bottom row: 0 1 2).
    struct Case {
        int exif;
        int width, height;
        std::vector<std::vector<int>> rowsTopFirst;
    };
    // Orientations 5 to 8 swap width and height. For 6 the stored top row 10 11 12 becomes the
    // right-hand column, read downwards. The values 0, 9 and -1 lie outside 1 to 8 and must leave
    // the picture as it is.
    const Case cases[] = {
        {0, 3, 2, {{10, 11, 12}, {0, 1, 2}}},
        {1, 3, 2, {{10, 11, 12}, {0, 1, 2}}},
        {2, 3, 2, {{12, 11, 10}, {2, 1, 0}}},
        {3, 3, 2, {{2, 1, 0}, {12, 11, 10}}},
        {4, 3, 2, {{0, 1, 2}, {10, 11, 12}}},
        {5, 2, 3, {{10, 0}, {11, 1}, {12, 2}}},
        {6, 2, 3, {{0, 10}, {1, 11}, {2, 12}}},
        {7, 2, 3, {{2, 12}, {1, 11}, {0, 10}}},
        {8, 2, 3, {{12, 2}, {11, 1}, {10, 0}}},
        {9, 3, 2, {{10, 11, 12}, {0, 1, 2}}},
        {-1, 3, 2, {{10, 11, 12}, {0, 1, 2}}},
    };
    for (auto format : {engine::TextureFormat::R8, engine::TextureFormat::RGB24, engine::TextureFormat::RGBA32}) {
        const int bpp = engine::BytesPerPixel(format);
        for (const Case& c : cases) {
            SCOPED_TRACE("exif " + std::to_string(c.exif) + " " + std::string(engine::FormatName(format)));
            engine::DecodedImage image = Numbered(format);
            engine::TurnUprightByExif(image, c.exif);
            ASSERT_EQ(image.width, c.width);
            ASSERT_EQ(image.height, c.height);
            // Turning moves pixels but keeps their number at six. The assertion also guards the
            // indexing below.
            ASSERT_EQ(image.pixels.size(), static_cast<size_t>(6 * bpp));
            for (int row = 0; row < c.height; ++row)
                for (int x = 0; x < c.width; ++x) {
                    // The table lists rows from the top while the pixels start at the bottom, so
                    // with height 3 table row 0 is stored row 2.
                    const int y = c.height - 1 - row;  // bottom row first
                    for (int k = 0; k < bpp; ++k)
                        EXPECT_EQ(image.pixels[(static_cast<size_t>(y) * c.width + x) * bpp + k], c.rowsTopFirst[row][x])
                            << "x " << x << " row " << row;
                }
        }
    }
}

// Orientation 6 would swap the sides of a decoded picture; here the empty one must stay empty.
TEST(ExifOrientation, APictureThatDidNotDecodeIsLeftAlone) {
    engine::DecodedImage failed;
    failed.error = "truncated";
    engine::TurnUprightByExif(failed, 6);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.width, 0);
    EXPECT_TRUE(failed.pixels.empty());
}
