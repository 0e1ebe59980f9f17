/*
 * Exercises image encoding and decoding, CPU-side texture storage and render textures through
 * their public calls. Small builders use zlib and libjpeg directly to make input images, and
 * libpng's own reader turns encoded PNGs back into rows, so an error shared by the engine's
 * encoder and decoder cannot cancel itself out. The rule that ties the tests together is
 * orientation: textures and decoded pixels start at the bottom row, image files at the top row.
 * Tests create textures through the fixture's helpers, which record each object so that teardown
 * can destroy it. Failure cases check both the reason given and that the target texture is left as
 * it was.
 */
#include <gtest/gtest.h>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>
// clang-format on

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture2d.h"

namespace {

using namespace engine;
using Bytes = std::vector<uint8_t>;

// ---- Fixtures built without the code under test.

void PutBigEndian32(Bytes& out, uint32_t v) {
    // The cast keeps only the low byte of each shifted value, so the most significant byte goes
    // out first, as PNG requires: 8000 (0x1F40) becomes 00 00 1F 40.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Writes length, type, data and checksum. The type must point to at least four characters, since
// exactly four are copied and a terminator is not looked for.
void AppendChunk(Bytes& out, const char* type, const Bytes& data) {
    PutBigEndian32(out, static_cast<uint32_t>(data.size()));
    // Marks the position after the length field, because a PNG checksum covers the type and the
    // data but not the length.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian32(
        out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// The type pointer is not owned. String literals suit it, as they outlive any table of cases.
struct Chunk {
    const char* type;
    Bytes data;
};

// A PNG written chunk by chunk; rows are given in file order (top first), without filter bytes.
Bytes HandMadePng(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType,
                  const std::vector<Bytes>& rows, const std::vector<Chunk>& extra = {}) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    PutBigEndian32(ihdr, width);
    PutBigEndian32(ihdr, height);
    // Depth and colour type are followed by the compression, filter and interlace methods, all
    // zero here, so the rows are plain and not interlaced.
    ihdr.insert(ihdr.end(), {depth, colorType, 0, 0, 0});
    AppendChunk(png, "IHDR", ihdr);
    // Extra chunks go between the header and the pixel data, the place a palette and its
    // transparency must have. Their order is the caller's, so PLTE has to be listed before tRNS.
    for (const Chunk& c : extra) AppendChunk(png, c.type, c.data);
    Bytes raw;
    // Nothing checks the rows against the declared size. Passing no rows gives a well-formed file
    // whose IDAT holds an empty stream, which the tests use for headers that promise pixels the
    // file lacks.
    for (const Bytes& row : rows) {
        raw.push_back(0);  // filter: none
        raw.insert(raw.end(), row.begin(), row.end());
    }
    // compressBound gives the worst case for the buffer; compress then overwrites size with the
    // length really used, and the resize below cuts off the unused tail.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes compressed(size);
    EXPECT_EQ(compress(compressed.data(), &size, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
    compressed.resize(size);
    AppendChunk(png, "IDAT", compressed);
    AppendChunk(png, "IEND", {});
    return png;
}

// A grey JPEG written directly with libjpeg; value(x, fileRow) with file row 0 at the top.
Bytes HandMadeGreyJpeg(int width, int height, const std::function<uint8_t(int, int)>& value) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it. The standard handler ends the process on a fatal error, so there is no failure
    // path here.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and zero size, libjpeg allocates the memory itself and replaces it as the
    // output grows. The result belongs to this function, which frees it after copying.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    // The defaults depend on the input colour space, so they are set after it, and the quality is
    // set after them because they would reset it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    Bytes row(width);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop and what supplies
    // the file row passed to the callback.
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < width; ++x) row[x] = value(x, static_cast<int>(cinfo.next_scanline));
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    // Flushes the last data and stores the final buffer address and length; reading either before
    // this call would give an incomplete file.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// RGBA rows of a PNG in file order (top first), read by libpng's own simplified reader.
std::vector<Bytes> FileRowsOf(const Bytes& png, int* width = nullptr, int* height = nullptr) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        ADD_FAILURE() << image.message;
        return {};
    }
    image.format = PNG_FORMAT_RGBA;
    // PNG_IMAGE_SIZE depends on the chosen format, so the format must be set first. With RGBA it
    // amounts to width * height * 4 bytes.
    Bytes buffer(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for tightly packed rows, top first, which is what the slicing below
    // relies on.
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
        ADD_FAILURE() << image.message;
        return {};
    }
    if (width) *width = static_cast<int>(image.width);
    if (height) *height = static_cast<int>(image.height);
    std::vector<Bytes> rows;
    size_t stride = image.width * 4;
    for (size_t y = 0; y < image.height; ++y) {
        rows.emplace_back(buffer.begin() + y * stride, buffer.begin() + (y + 1) * stride);
    }
    return rows;
}

// A file that cannot be opened yields an empty vector rather than an error, so the caller has to
// test for that. Binary mode prevents newline translation from altering image bytes.
Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- Texture fixture: assets made here are destroyed after each test.

class TextureTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (Object* o : made_) Object::DestroyImmediate(o);
    }
    // The reference is valid until TearDown. Later calls may grow the list, but that moves only
    // the stored pointers, not the textures.
    Texture2D& Make(int w, int h, TextureFormat f = TextureFormat::RGBA32) {
        Texture2D& t = AssetStore::Create<Texture2D>(w, h, f);
        made_.push_back(&t);
        return t;
    }
    RenderTexture& MakeRender(int w, int h, int depth = 24) {
        RenderTexture& t = AssetStore::Create<RenderTexture>(w, h, depth);
        made_.push_back(&t);
        return t;
    }
    // w x h with a distinct colour in every pixel.
    Texture2D& Pattern(int w, int h, TextureFormat f = TextureFormat::RGBA32) {
        // Pixel (2, 1), for example, gets red 81, green 73, blue 235 and alpha 107. Red alone also
        // differs between pixels at the sizes used here, so a swapped pixel shows up in
        // one-channel textures too.
        Texture2D& t = Make(w, h, f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                t.SetPixel32(x, y,
                             Color32(uint8_t(x * 40 + y), uint8_t(y * 70 + 3), uint8_t(255 - x * 10),
                                     uint8_t(100 + x + y * 5)));
        return t;
    }

private:
    std::vector<Object*> made_;
};

// Runs each format through encode, decode and load, comparing with the source pixel by pixel,
// since PNG is lossless.
TEST_F(TextureTest, PngRoundTripIsExact) {
    for (TextureFormat format : {TextureFormat::RGBA32, TextureFormat::RGB24, TextureFormat::R8}) {
        SCOPED_TRACE(std::string(FormatName(format)));
        Texture2D& source = Pattern(5, 3, format);
        Bytes png = EncodeToPNG(source);
        ASSERT_FALSE(png.empty());
        EXPECT_EQ(DetectImageType(png), ImageFileType::Png);

        DecodedImage decoded = DecodeImage(png);
        ASSERT_TRUE(decoded) << decoded.error;
        EXPECT_EQ(decoded.width, 5);
        EXPECT_EQ(decoded.height, 3);
        EXPECT_EQ(decoded.format, TextureFormat::RGBA32);
        // PNGs decode to RGBA: missing alpha is opaque, grey fills r, g and b.
        std::vector<Color32> expected = source.GetPixels32();
        ASSERT_EQ(decoded.pixels.size(), expected.size() * 4);
        for (size_t i = 0; i < expected.size(); ++i) {
            Color32 e = expected[i];
            // An R8 texture reads back with green and blue at 0, but its PNG is grey. A stored 81
            // is thus expected as 81, 81, 81, 255.
            if (format == TextureFormat::R8) e = Color32(e.r, e.r, e.r, 255);
            Color32 got(decoded.pixels[i * 4], decoded.pixels[i * 4 + 1], decoded.pixels[i * 4 + 2],
                        decoded.pixels[i * 4 + 3]);
            EXPECT_TRUE(got == e) << "pixel " << i;
        }

        // Starts at 1x1 so that the size checked below can only have come from the file. The bytes
        // must then match what DecodeImage returned.
        Texture2D& loaded = Make(1, 1);
        ASSERT_TRUE(loaded.LoadImage(png));
        EXPECT_EQ(loaded.width(), 5);
        EXPECT_EQ(loaded.height(), 3);
        EXPECT_TRUE(
            std::equal(decoded.pixels.begin(), decoded.pixels.end(), loaded.GetRawTextureData().begin()));
    }
}

TEST_F(TextureTest, RowZeroIsTheLastRowOfTheFile) {
    // Encoding: (0, 0) lands in the file's last row, the top row first.
    Texture2D& t = Make(3, 2);
    t.SetPixel(0, 0, Color::red);
    t.SetPixel(2, 1, Color::green);
    int width = 0, height = 0;
    std::vector<Bytes> rows = FileRowsOf(EncodeToPNG(t), &width, &height);
    ASSERT_EQ(height, 2);
    ASSERT_EQ(width, 3);
    // Row 1 of the file is texture row y = 0. In the next check, bytes 8 to 11 of file row 0 are
    // the third pixel, texture position (2, 1).
    EXPECT_EQ(Bytes(rows[1].begin(), rows[1].begin() + 4), (Bytes{255, 0, 0, 255}));
    EXPECT_EQ(Bytes(rows[0].begin() + 8, rows[0].begin() + 12), (Bytes{0, 255, 0, 255}));
    // Pixel (0, 1) was not written, so this also pins down that a new RGBA32 texture starts out
    // transparent black.
    EXPECT_EQ(Bytes(rows[0].begin(), rows[0].begin() + 4), (Bytes{0, 0, 0, 0}));

    // Decoding a fixture made without our encoder: its first row is our top row.
    Bytes fixture =
        HandMadePng(2, 2, 8, PNG_COLOR_TYPE_RGB, {{255, 0, 0, 0, 255, 0}, {0, 0, 255, 255, 255, 255}});
    Texture2D& d = Make(1, 1);
    ASSERT_TRUE(d.LoadImage(fixture));
    // The fixture's second row, blue then white, must appear at y = 0, and its first row, red then
    // green, at y = 1.
    EXPECT_TRUE(Color32(d.GetPixel(0, 0)) == Color32(0, 0, 255, 255));
    EXPECT_TRUE(Color32(d.GetPixel(1, 0)) == Color32(255, 255, 255, 255));
    EXPECT_TRUE(Color32(d.GetPixel(0, 1)) == Color32(255, 0, 0, 255));
    EXPECT_TRUE(Color32(d.GetPixel(1, 1)) == Color32(0, 255, 0, 255));

    // The same for JPEG: a grey fixture, white on top, black below.
    Bytes jpeg = HandMadeGreyJpeg(16, 16, [](int, int fileRow) { return fileRow < 8 ? 255 : 0; });
    ASSERT_TRUE(d.LoadImage(jpeg));
    EXPECT_EQ(d.format(), TextureFormat::RGB24);
    // Row y = 2 is file row 13, in the black half, and y = 13 is file row 2, in the white half.
    // The edge falls on an 8-pixel JPEG block border, so both blocks are flat and tight limits
    // hold.
    EXPECT_LT(d.GetPixel(4, 2).r, 0.05f);
    EXPECT_GT(d.GetPixel(4, 13).r, 0.95f);
}

// Builds one tiny file for each combination of depth, colour type and transparency under test, and
// expects the same 8-bit RGBA form from all of them.
TEST_F(TextureTest, DecodesEveryPngLayoutToRgba) {
    struct Case {
        const char* name;
        Bytes png;
        std::vector<Color32> expected;  // bottom row first
    };
    // Samples below 8 bits are packed from the high bits down: 0xF0 at 4 bits is 15 then 0, and 15
    // scales to 255; 0xA0 at 1 bit gives palette indices 1, 0, 1. 16-bit samples shrink to 8, so
    // 0x8080 becomes 128. For grey, tRNS names the one transparent value, here 7. For a palette it
    // lists alphas from entry 0 on, and entries past its end stay opaque. The two-row case expects
    // blue first because the bottom row comes first.
    const Case cases[] = {
        {"grey 8",
         HandMadePng(2, 1, 8, PNG_COLOR_TYPE_GRAY, {{0, 200}}),
         {{0, 0, 0, 255}, {200, 200, 200, 255}}},
        {"grey 4",
         HandMadePng(2, 1, 4, PNG_COLOR_TYPE_GRAY, {{0xF0}}),
         {{255, 255, 255, 255}, {0, 0, 0, 255}}},
        {"grey 16",
         HandMadePng(2, 1, 16, PNG_COLOR_TYPE_GRAY, {{0x80, 0x80, 0xFF, 0xFF}}),
         {{128, 128, 128, 255}, {255, 255, 255, 255}}},
        {"grey+alpha 8", HandMadePng(1, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, {{90, 30}}), {{90, 90, 90, 30}}},
        {"grey with tRNS",
         HandMadePng(2, 1, 8, PNG_COLOR_TYPE_GRAY, {{7, 8}}, {{"tRNS", {0, 7}}}),
         {{7, 7, 7, 0}, {8, 8, 8, 255}}},
        {"palette 8 with tRNS",
         HandMadePng(2, 1, 8, PNG_COLOR_TYPE_PALETTE, {{1, 0}},
                     {{"PLTE", {10, 20, 30, 200, 100, 50}}, {"tRNS", {128}}}),
         {{200, 100, 50, 255}, {10, 20, 30, 128}}},
        {"palette 1",
         HandMadePng(3, 1, 1, PNG_COLOR_TYPE_PALETTE, {{0xA0}}, {{"PLTE", {0, 0, 0, 9, 99, 199}}}),
         {{9, 99, 199, 255}, {0, 0, 0, 255}, {9, 99, 199, 255}}},
        {"rgba 16",
         HandMadePng(1, 1, 16, PNG_COLOR_TYPE_RGB_ALPHA, {{0x11, 0x11, 0x22, 0x22, 0x33, 0x33, 0x44, 0x44}}),
         {{17, 34, 51, 68}}},
        {"rgb 16, two rows",
         HandMadePng(1, 2, 16, PNG_COLOR_TYPE_RGB, {{0xFF, 0xFF, 0, 0, 0, 0}, {0, 0, 0, 0, 0xFF, 0xFF}}),
         {{0, 0, 255, 255}, {255, 0, 0, 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Texture2D& t = Make(1, 1);
        ASSERT_TRUE(t.LoadImage(c.png));
        EXPECT_EQ(t.format(), TextureFormat::RGBA32);
        std::vector<Color32> got = t.GetPixels32();
        // Has to be an ASSERT: the loop indexes the expected list by the decoded size.
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_TRUE(got[i] == c.expected[i])
                << "pixel " << i << ": " << int(got[i].r) << " " << int(got[i].g) << " " << int(got[i].b)
                << " " << int(got[i].a);
        }
    }
}

TEST_F(TextureTest, JpegRoundTripWithinTolerance) {
    // Quadrants aligned to the 16-pixel colour blocks: red bottom-left, green bottom-right,
    // blue top-left, white top-right.
    Texture2D& t = Make(32, 32);
    // Indexed as [y / 16][x / 16] with the bottom half first, so pixel (20, 5) takes entry [0][1],
    // green.
    const Color32 quadrant[2][2] = {{{255, 0, 0, 255}, {0, 255, 0, 255}},
                                    {{0, 0, 255, 255}, {255, 255, 255, 255}}};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) t.SetPixel32(x, y, quadrant[y / 16][x / 16]);
    Bytes jpeg = EncodeToJPG(t, 95);
    ASSERT_FALSE(jpeg.empty());
    EXPECT_EQ(DetectImageType(jpeg), ImageFileType::Jpeg);

    DecodedImage decoded = DecodeImage(jpeg);
    ASSERT_TRUE(decoded) << decoded.error;
    EXPECT_EQ(decoded.width, 32);
    EXPECT_EQ(decoded.height, 32);
    EXPECT_EQ(decoded.format, TextureFormat::RGB24);
    // Colour is stored at half resolution and blends across the quadrant borders; away from
    // them the decoded colour is close.
    int worst = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Skips two pixels along each side of a quadrant, leaving positions 2 to 13 of every
            // 16 for comparison.
            if (x % 16 < 2 || x % 16 > 13 || y % 16 < 2 || y % 16 > 13) continue;
            const uint8_t* p = &decoded.pixels[(y * 32 + x) * 3];
            Color32 e = quadrant[y / 16][x / 16];
            // The byte operands are promoted to int before subtracting, so a negative difference
            // reaches abs intact instead of wrapping around.
            worst = std::max({worst, std::abs(p[0] - e.r), std::abs(p[1] - e.g), std::abs(p[2] - e.b)});
        }
    EXPECT_LE(worst, 6);

    // Quality matters, alpha is dropped, one channel stays grey.
    EXPECT_LT(EncodeToJPG(t, 10).size(), jpeg.size());
    // Rows step by 30 from 0 to 210 and are constant along x, so a single column is enough to
    // check below.
    Texture2D& grey = Make(8, 8, TextureFormat::R8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) grey.SetPixel32(x, y, Color32(uint8_t(y * 30), 0, 0, 255));
    DecodedImage g = DecodeImage(EncodeToJPG(grey, 100));
    ASSERT_TRUE(g) << g.error;
    for (int y = 0; y < 8; ++y) {
        // The stride is 3 although the source had one channel, because a grey JPEG also decodes to
        // three equal channels.
        const uint8_t* p = &g.pixels[(y * 8 + 3) * 3];
        EXPECT_NEAR(p[0], y * 30, 4);
        EXPECT_EQ(p[0], p[1]);
        EXPECT_EQ(p[1], p[2]);
    }
}

// Each damaged input is decoded on its own and then loaded into one shared texture, whose size,
// format, bytes and update count must survive all the failures.
TEST_F(TextureTest, CorruptOrTruncatedDataFailsWithAReasonAndChangesNothing) {
    Texture2D& noise = Make(64, 64);
    uint32_t seed = 12345;
    for (uint8_t& b : noise.GetRawTextureData()) {
        // A fixed seed and unsigned wraparound give the same noise on each run; the first byte is
        // 5. The high byte is used because the low bits of such a generator repeat quickly. Noise
        // barely compresses, which keeps both files long enough to cut and damage in the middle.
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    Bytes png = EncodeToPNG(noise);
    Bytes jpeg = EncodeToJPG(noise, 90);
    // The cuts and flips below use offsets up to 100 and distances from the end, and prefix does
    // not check its length, so a short file must stop the test here.
    ASSERT_GT(png.size(), 1000u);
    ASSERT_GT(jpeg.size(), 1000u);
    auto prefix = [](const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + n); };
    // Takes its argument by value, so the intact file is kept. XOR with a nonzero constant changes
    // each of up to eight bytes, which guarantees real damage; the second condition stops at the
    // end of the data.
    auto flipped = [](Bytes b, size_t at) {
        for (size_t i = at; i < at + 8 && i < b.size(); ++i) b[i] ^= 0x5A;
        return b;
    };
    // All 20000 pixels are present, so only the size can be the reason for refusing this one.
    Bytes huge = HandMadePng(20000, 1, 8, PNG_COLOR_TYPE_GRAY, {Bytes(20000, 0)});
    // A few bytes of header that declare a picture far larger than the data could hold.
    auto jpegDeclaring = [&](uint16_t width, uint16_t height) {
        Bytes b = jpeg;
        // The bound keeps i + 8, the last byte written, inside the buffer.
        for (size_t i = 0; i + 8 < b.size(); ++i) {
            if (b[i] == 0xFF && b[i + 1] == 0xC0) {  // start of frame: height, then width
                // After the two marker bytes come a two-byte length and one byte of precision,
                // which puts the height at offset 5 and the width at 7. A side of 7000 (0x1B58) is
                // written as 1B 58.
                b[i + 5] = static_cast<uint8_t>(height >> 8), b[i + 6] = static_cast<uint8_t>(height);
                b[i + 7] = static_cast<uint8_t>(width >> 8), b[i + 8] = static_cast<uint8_t>(width);
                break;
            }
        }
        return b;
    };

    // The reason is matched as a substring, so messages may carry more detail around it.
    struct Case {
        const char* name;
        Bytes data;
        const char* reason;
    };
    // A PNG header ends at byte 33: 8 of signature plus 25 of chunk. Cutting 20 bytes from the end
    // removes the 12-byte IEND and the last 8 of the IDAT chunk. Flipping from byte 16 hits width
    // and height, which the header's checksum covers. The 16384x16384 headers must fail on size,
    // while 8000x8000 and 7000x7000 have to pass that check and fail only for lack of data.
    const Case cases[] = {
        {"empty", {}, "no image data"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, "neither PNG nor JPEG"},
        {"png signature only", prefix(png, 8), "truncated"},
        {"png cut inside the header", prefix(png, 20), "truncated"},
        {"png cut after the header", prefix(png, 33), "truncated"},
        {"png cut in the middle", prefix(png, png.size() / 2), "truncated"},
        {"png cut near the end of the data", prefix(png, png.size() - 20), "truncated"},
        {"png with a damaged header", flipped(png, 16), "invalid PNG data"},
        {"png with damaged pixel data", flipped(png, png.size() / 2), "invalid PNG data"},
        {"png larger than a texture can be", huge, "too large: 20000x1"},
        {"png header declaring 268 megapixels", HandMadePng(16384, 16384, 8, PNG_COLOR_TYPE_RGB, {}),
         "too large: 16384x16384"},
        {"png header declaring 64 megapixels without their data",
         HandMadePng(8000, 8000, 8, PNG_COLOR_TYPE_RGB_ALPHA, {}), "truncated"},
        {"jpeg header declaring 268 megapixels", jpegDeclaring(16384, 16384), "too large: 16384x16384"},
        {"jpeg header declaring 49 megapixels without their data", jpegDeclaring(7000, 7000),
         "premature end of data"},
        {"jpeg signature only", prefix(jpeg, 3), "truncated"},
        {"jpeg cut in the headers", prefix(jpeg, 100), "truncated"},
        {"jpeg cut in the middle", prefix(jpeg, jpeg.size() / 2), "truncated"},
        {"jpeg cut near the end", prefix(jpeg, jpeg.size() - 10), "truncated"},
        {"jpeg with garbage after the signature",
         {0xFF, 0xD8, 0xFF, 0x00, 0x13, 0x37, 0x00, 0x01, 0x02},
         "invalid JPEG"},
    };

    Texture2D& target = Pattern(4, 2);
    target.Apply();
    // A copy, not a view, since it has to stay unchanged if a failed load were to write into the
    // texture.
    const Bytes before(target.GetRawTextureData().begin(), target.GetRawTextureData().end());
    const uint32_t updates = target.updateCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage decoded = DecodeImage(c.data);
        EXPECT_FALSE(decoded.ok);
        EXPECT_NE(decoded.error.find(c.reason), std::string::npos) << decoded.error;
        EXPECT_TRUE(decoded.pixels.empty());

        // Created anew for each case, so a message logged for an earlier input cannot satisfy the
        // checks for this one.
        LogCapture log;
        EXPECT_FALSE(target.LoadImage(c.data));
        EXPECT_TRUE(log.Contains("LoadImage")) << "the failure is logged";
        EXPECT_TRUE(log.Contains(decoded.error));
        EXPECT_EQ(target.width(), 4);
        EXPECT_EQ(target.height(), 2);
        EXPECT_EQ(target.format(), TextureFormat::RGBA32);
        // An unchanged count shows that a failed load does not announce new content either.
        EXPECT_EQ(target.updateCount(), updates);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), target.GetRawTextureData().begin()));
    }

    // The intact files still decode, and so does a JPEG missing nothing but its end marker.
    EXPECT_TRUE(DecodeImage(png));
    DecodedImage whole = DecodeImage(jpeg);
    // The end marker is the last two bytes. By then all pixel data has been read, so the result
    // must equal the full decode exactly, unlike the cut of 10 bytes above, which loses picture
    // data.
    DecodedImage noEnd = DecodeImage(prefix(jpeg, jpeg.size() - 2));
    ASSERT_TRUE(whole);
    ASSERT_TRUE(noEnd) << noEnd.error;
    EXPECT_EQ(noEnd.pixels, whole.pixels);
}

// A caller's largest side is checked on the header: a picture over it is refused before its
// pixels are read, however little data follows; one at the limit decodes.
TEST_F(TextureTest, ALargestSideRefusesBiggerImagesFromTheHeader) {
    const Bytes wide = EncodeToPNG(Pattern(5, 3));
    const Bytes tall = EncodeToJPG(Pattern(3, 5), 90);
    // Has no pixel data, so getting the size message rather than one about truncation proves that
    // the limit is applied first.
    const Bytes declared = HandMadePng(8000, 20, 8, PNG_COLOR_TYPE_RGB_ALPHA, {});
    struct Case {
        // Points at the byte vectors above, which outlive the table, so a file can appear in
        // several cases without being copied.
        const Bytes* data;
        int maxSide;
        const char* reason;  // empty: decodes
    };
    // The wide and the tall picture show that the limit applies to either side: 5 is accepted at a
    // limit of 5 and refused at 4, whether it is the width or the height.
    const Case cases[] = {
        {&wide, 5, ""},
        {&wide, 4, "too large: 5x3 (at most 4 on a side"},
        {&tall, 5, ""},
        {&tall, 4, "too large: 3x5 (at most 4 on a side"},
        {&declared, 4096, "too large: 8000x20 (at most 4096"},
        {&wide, 1 << 30, ""},  // capped at the texture limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.maxSide) + " " + c.reason);
        DecodedImage decoded = DecodeImage(*c.data, c.maxSide);
        // An empty reason string marks a case that should succeed, so the first character decides
        // the expected outcome.
        EXPECT_EQ(decoded.ok, *c.reason == 0) << decoded.error;
        if (*c.reason) EXPECT_NE(decoded.error.find(c.reason), std::string::npos) << decoded.error;
        Texture2D& t = Make(1, 1);
        LogCapture log;
        EXPECT_EQ(t.LoadImage(*c.data, c.maxSide), *c.reason == 0);
        // A refused load leaves the new texture at its original 1x1.
        EXPECT_EQ(t.width(), *c.reason ? 1 : decoded.width);
    }
}

// Loads two files in turn into one texture that starts as 2x2 R8, so neither its old size nor its
// old format may influence the result.
TEST_F(TextureTest, LoadImageReplacesSizeFormatAndContent) {
    Texture2D& t = Make(2, 2, TextureFormat::R8);
    uint32_t updates = t.updateCount();
    ASSERT_TRUE(t.LoadImage(EncodeToPNG(Pattern(5, 3))));
    EXPECT_EQ(t.width(), 5);
    EXPECT_EQ(t.height(), 3);
    EXPECT_EQ(t.format(), TextureFormat::RGBA32);
    EXPECT_GT(t.updateCount(), updates);
    ASSERT_TRUE(t.LoadImage(EncodeToJPG(Pattern(9, 7))));
    EXPECT_EQ(t.width(), 9);
    EXPECT_EQ(t.height(), 7);
    EXPECT_EQ(t.format(), TextureFormat::RGB24);
    // Exactly 189 bytes: rows are packed without padding, even for three-byte pixels.
    EXPECT_EQ(t.GetRawTextureData().size(), 9u * 7u * 3u);
}

TEST_F(TextureTest, ScaleBilinearOfAGradient) {
    // Red grows left to right, green bottom to top.
    Texture2D& t = Make(2, 2, TextureFormat::RGB24);
    // Blue is the same in all four corners, so interpolation must return 9 everywhere.
    t.SetPixel32(0, 0, {0, 0, 9, 255});
    t.SetPixel32(1, 0, {255, 0, 9, 255});
    t.SetPixel32(0, 1, {0, 255, 9, 255});
    t.SetPixel32(1, 1, {255, 255, 9, 255});
    uint32_t updates = t.updateCount();
    ASSERT_TRUE(t.ScaleBilinear(4, 4));
    EXPECT_EQ(t.width(), 4);
    EXPECT_EQ(t.height(), 4);
    EXPECT_EQ(t.format(), TextureFormat::RGB24);
    EXPECT_GT(t.updateCount(), updates);
    // Centres of the new pixels sit at -0.25, 0.25, 0.75 and 1.25 source pixels; edges clamp.
    const uint8_t ramp[4] = {0, 64, 191, 255};
    // At 0.25 between 0 and 255 the blend is 63.75, which rounds to 64, and at 0.75 it is 191.25,
    // giving 191. Red follows the ramp along x and green along y, so swapped axes would fail.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            Color32 c(t.GetPixel(x, y));
            EXPECT_EQ(c.r, ramp[x]) << x << "," << y;
            EXPECT_EQ(c.g, ramp[y]) << x << "," << y;
            EXPECT_EQ(c.b, 9);
        }

    // The single new centre lies at 1.5 source pixels on both axes, halfway between the values 64
    // and 191.
    ASSERT_TRUE(t.ScaleBilinear(1, 1));
    Color32 mid(t.GetPixel(0, 0));
    EXPECT_EQ(mid.r, 128);  // 127.5 rounds to even
    EXPECT_EQ(mid.g, 128);

    LogCapture log;
    // A refused size must leave the texture at 1x1 and log the reason.
    EXPECT_FALSE(t.ScaleBilinear(-1, 4));
    EXPECT_EQ(t.width(), 1);
    EXPECT_TRUE(log.Contains("invalid size"));
}

TEST_F(TextureTest, PixelAccessAndWrapModes) {
    Texture2D& t = Make(3, 1);
    t.SetPixel32(0, 0, {10, 0, 0, 255});
    t.SetPixel32(1, 0, {20, 0, 0, 255});
    t.SetPixel32(2, 0, {30, 0, 0, 255});
    struct Case {
        TextureWrapMode mode;
        int x;
        uint8_t r;
    };
    // With three pixels holding 10, 20 and 30, Repeat takes -4 to index 2, so negative positions
    // need a true modulo, not C++'s signed remainder. Mirror repeats its edge pixel and has a
    // period of 6: 3 maps to 2, and 5, 6 and -1 map to 0. MirrorOnce reflects -2 to index 1 but
    // clamps 9 to the last pixel.
    const Case cases[] = {
        {TextureWrapMode::Repeat, 3, 10},     {TextureWrapMode::Repeat, -1, 30},
        {TextureWrapMode::Repeat, -4, 30},    {TextureWrapMode::Clamp, 7, 30},
        {TextureWrapMode::Clamp, -2, 10},     {TextureWrapMode::Mirror, 3, 30},
        {TextureWrapMode::Mirror, 5, 10},     {TextureWrapMode::Mirror, 6, 10},
        {TextureWrapMode::Mirror, -1, 10},    {TextureWrapMode::MirrorOnce, -2, 20},
        {TextureWrapMode::MirrorOnce, 9, 30},
    };
    for (const Case& c : cases) {
        t.wrapMode = c.mode;
        EXPECT_EQ(Color32(t.GetPixel(c.x, 0)).r, c.r) << int(c.mode) << " x=" << c.x;
    }

    // A coordinate u lands at u * 3 - 0.5 in pixel units: 0.5 gives 1, the middle pixel, and 1/3
    // gives 0.5, the mean of 10 and 20. At u = 0 the position is -0.5, where Clamp reads 10 twice
    // while Repeat mixes in the last pixel.
    t.wrapMode = TextureWrapMode::Clamp;
    EXPECT_NEAR(t.GetPixelBilinear(0.5f, 0.5f).r, 20 / 255.0f, 1e-6f);         // a pixel centre
    EXPECT_NEAR(t.GetPixelBilinear(1.0f / 3.0f, 0.5f).r, 15 / 255.0f, 1e-5f);  // between two centres
    EXPECT_NEAR(t.GetPixelBilinear(0.0f, 0.5f).r, 10 / 255.0f, 1e-6f);         // clamped edge
    t.wrapMode = TextureWrapMode::Repeat;
    EXPECT_NEAR(t.GetPixelBilinear(0.0f, 0.5f).r, 20 / 255.0f, 1e-5f);  // 30 and 10 blend

    // Formats without a channel read it as 0 (colour) or 1 (alpha).
    Texture2D& r8 = Make(1, 1, TextureFormat::R8);
    r8.SetPixel(0, 0, Color(0.2f, 0.9f, 0.9f, 0.1f));
    // 0.2 becomes 51; the green, blue and alpha that were written are lost because R8 has nowhere
    // to keep them.
    EXPECT_TRUE(Color32(r8.GetPixel(0, 0)) == Color32(51, 0, 0, 255));
    Texture2D& rgb = Make(1, 1, TextureFormat::RGB24);
    rgb.SetPixel(0, 0, Color(0.2f, 0.4f, 0.6f, 0.0f));
    EXPECT_TRUE(Color32(rgb.GetPixel(0, 0)) == Color32(51, 102, 153, 255));

    // Bulk access, raw bytes and the native handle all see the same bottom-up storage.
    Texture2D& p = Pattern(4, 3);
    std::vector<Color32> pixels = p.GetPixels32();
    // Pixels are row-major, so (2, 1) in a texture 4 wide is entry 6, and its red sits at byte 24
    // of the RGBA storage.
    EXPECT_TRUE(pixels[1 * 4 + 2] == Color32(p.GetPixel(2, 1)));
    EXPECT_EQ(p.nativeHandle(), static_cast<const void*>(p.GetRawTextureData().data()));
    EXPECT_EQ(static_cast<const uint8_t*>(p.nativeHandle())[(1 * 4 + 2) * 4], pixels[1 * 4 + 2].r);
    Texture2D& copy = Make(4, 3);
    ASSERT_TRUE(copy.SetPixels(p.GetPixels()));
    EXPECT_TRUE(copy.GetPixels32() == pixels);
    ASSERT_TRUE(copy.LoadRawTextureData(p.GetRawTextureData()));
    EXPECT_TRUE(copy.GetPixels32() == pixels);

    LogCapture log;
    // A 4x3 RGBA32 texture needs 12 pixels or 48 bytes. Both inputs are one short, and each must
    // be refused whole, with one log entry apiece.
    EXPECT_FALSE(copy.SetPixels32(std::vector<Color32>(11)));
    EXPECT_FALSE(copy.LoadRawTextureData(Bytes(47)));
    EXPECT_TRUE(copy.GetPixels32() == pixels);
    EXPECT_EQ(log.entries().size(), 2u);

    uint32_t updates = copy.updateCount();
    copy.Apply();
    EXPECT_EQ(copy.updateCount(), updates + 1);

    // Sizes beyond the limit are refused.
    Texture2D& bad = Make(-3, 5);
    // A negative size still yields an object, but an empty one with no storage, which the encoder
    // answers with empty output.
    EXPECT_EQ(bad.width(), 0);
    EXPECT_EQ(bad.nativeHandle(), nullptr);
    EXPECT_TRUE(EncodeToPNG(bad).empty());
    // A refused resize keeps the old size; the valid one below changes size and format together,
    // to 2 * 6 * 1 bytes.
    EXPECT_FALSE(copy.Reinitialize(kMaxTextureSize + 1, 1));
    EXPECT_EQ(copy.width(), 4);
    ASSERT_TRUE(copy.Reinitialize(2, 6, TextureFormat::R8));
    EXPECT_EQ(copy.GetRawTextureData().size(), 12u);
}

TEST_F(TextureTest, RenderTextureStorage) {
    RenderTexture& rt = MakeRender(4, 2);
    // Construction only records the size. Until Create there is no storage, and pixels read as
    // transparent black.
    EXPECT_FALSE(rt.IsCreated());
    EXPECT_EQ(rt.nativeHandle(), nullptr);
    EXPECT_TRUE(rt.colorBuffer().empty());
    EXPECT_TRUE(Color32(rt.GetPixel(1, 1)) == Color32(0, 0, 0, 0));

    ASSERT_TRUE(rt.Create());
    EXPECT_EQ(rt.format(), TextureFormat::RGBA32);
    EXPECT_EQ(rt.colorBuffer().size(), 4u * 2u * 4u);
    // Depth has one float per pixel, 8 here, and starts at 1.0.
    ASSERT_EQ(rt.depthBuffer().size(), 8u);
    EXPECT_EQ(rt.depthBuffer()[5], 1.0f);

    rt.Clear(true, true, Color(0, 0, 1, 1), 0.25f);
    EXPECT_TRUE(Color32(rt.GetPixel(3, 1)) == Color32(0, 0, 255, 255));
    EXPECT_EQ(rt.depthBuffer()[7], 0.25f);
    // Byte 0 is the red of the bottom-left pixel. The clear colour has no red, so the 255 can show
    // up only in the row that was written.
    rt.colorBuffer()[0] = 255;  // what a renderer does: write pixel (0, 0)
    std::vector<Bytes> rows = FileRowsOf(EncodeToPNG(rt));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][0], 255);  // bottom row last in the file
    EXPECT_EQ(rows[0][0], 0);

    // Release drops the buffers but keeps the size, so Create can run again, and the new storage
    // must come back zeroed rather than with the earlier blue.
    rt.Release();
    EXPECT_FALSE(rt.IsCreated());
    EXPECT_TRUE(rt.depthBuffer().empty());
    EXPECT_EQ(rt.width(), 4);
    ASSERT_TRUE(rt.Create());
    EXPECT_TRUE(Color32(rt.GetPixel(3, 1)) == Color32(0, 0, 0, 0));

    // A depth of 0 means no depth buffer at all, even after Create.
    RenderTexture& noDepth = MakeRender(2, 2, 0);
    ASSERT_TRUE(noDepth.Create());
    EXPECT_FALSE(noDepth.hasDepth());
    EXPECT_TRUE(noDepth.depthBuffer().empty());
}

TEST_F(TextureTest, DecodesTheSharedAstronautPhoto) {
    // The directory macro must expand to a string literal, as it is joined to the path by literal
    // concatenation.
    Bytes file = ReadFile(OSTREL_SHARED_DIR "/testdata/faces/astronaut.png");
    ASSERT_FALSE(file.empty()) << "missing test photo";
    Texture2D& t = Make(1, 1);
    ASSERT_TRUE(t.LoadImage(file));
    EXPECT_EQ(t.width(), 512);
    EXPECT_EQ(t.height(), 512);
    EXPECT_EQ(t.format(), TextureFormat::RGBA32);

    // Row y of the texture is row 511 - y of the file; the RGB photo is opaque throughout.
    std::vector<Bytes> rows = FileRowsOf(file);
    ASSERT_EQ(rows.size(), 512u);
    auto raw = t.GetRawTextureData();
    for (int y = 0; y < 512; ++y) {
        // Each row takes 2048 bytes. ASSERT stops at the first wrong row, so a flipped image does
        // not report hundreds of failures.
        ASSERT_TRUE(std::equal(rows[511 - y].begin(), rows[511 - y].end(), raw.begin() + y * 512 * 4))
            << "row " << y;
    }
    bool opaque = true;
    // Starts at byte 3 and steps by 4, visiting only alpha, and gathers the result so that one
    // expectation covers all pixels.
    for (size_t i = 3; i < raw.size(); i += 4) opaque = opaque && raw[i] == 255;
    EXPECT_TRUE(opaque);
    // Confirms that the photo's first and last rows differ; if they were equal, those rows could
    // not reveal a missing vertical flip.
    EXPECT_FALSE(std::equal(rows[0].begin(), rows[0].end(), rows[511].begin()));
}

}  // namespace
