/*
 * Fills, loads and resizes a texture's pixels, either in place or by swapping the storage. The
 * pixel setters and LoadRawTextureData write into the existing bytes and leave the update count
 * alone. Reinitialize, LoadImage and ScaleBilinear replace the storage and count the change
 * themselves, so earlier nativeHandle pointers no longer hold after they succeed. Bad sizes,
 * mismatched counts and failed decodes are logged and return false before any pixel is touched.
 */
#include "engine/gfx/texture2d.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/gfx/image_codec.h"

namespace engine {

Texture2D::Texture2D(int width, int height, TextureFormat format) : Texture(width, height, format, true) {}

bool Texture2D::Reinitialize(int width, int height, TextureFormat format) {
    if (!ValidSize(width, height)) {
        Log::Error("Texture2D.Reinitialize: invalid size " + std::to_string(width) + "x" +
                   std::to_string(height));
        return false;
    }
    ResetStorage(width, height, format, true);
    IncrementUpdateCount();
    return true;
}

void Texture2D::SetPixel(int x, int y, const Color& color) { SetPixel32(x, y, Color32(color)); }

// Coordinates outside the texture wrap as they do for reads: under Repeat, x = -1 writes the last
// column.
void Texture2D::SetPixel32(int x, int y, Color32 color) {
    if (pixels_.empty()) return;
    WritePixel32(PixelOffset(WrapX(x), WrapY(y)), color);
}

bool Texture2D::SetPixels(std::span<const Color> colors) {
    size_t count = static_cast<size_t>(width()) * height();
    if (colors.size() != count) {
        Log::Error("Texture2D.SetPixels: got " + std::to_string(colors.size()) + " colours for " +
                   std::to_string(count) + " pixels");
        return false;
    }
    size_t bpp = bytesPerPixel();
    // Colours are taken in storage order, bottom row first, so the index times the pixel size is
    // the offset.
    for (size_t i = 0; i < count; ++i) WritePixel32(i * bpp, Color32(colors[i]));
    return true;
}

bool Texture2D::SetPixels32(std::span<const Color32> colors) {
    size_t count = static_cast<size_t>(width()) * height();
    if (colors.size() != count) {
        Log::Error("Texture2D.SetPixels32: got " + std::to_string(colors.size()) + " colours for " +
                   std::to_string(count) + " pixels");
        return false;
    }
    size_t bpp = bytesPerPixel();
    for (size_t i = 0; i < count; ++i) WritePixel32(i * bpp, colors[i]);
    return true;
}

// The bytes must already be in this texture's format and exactly fill its storage, since they are
// copied unconverted.
bool Texture2D::LoadRawTextureData(std::span<const uint8_t> data) {
    if (data.size() != pixels_.size()) {
        Log::Error("Texture2D.LoadRawTextureData: got " + std::to_string(data.size()) + " bytes, a " +
                   std::to_string(width()) + "x" + std::to_string(height()) + " " +
                   std::string(FormatName(format())) + " texture needs " + std::to_string(pixels_.size()));
        return false;
    }
    // An empty span or vector may hold a null pointer, which memcpy must not be given even for
    // zero bytes.
    if (!data.empty()) std::memcpy(pixels_.data(), data.data(), data.size());
    return true;
}

bool Texture2D::LoadImage(std::span<const uint8_t> bytes, int maxSide) {
    DecodedImage image = DecodeImage(bytes, maxSide);
    if (!image) {
        Log::Error("Texture2D.LoadImage: " + image.error);
        return false;
    }
    // Size and format come from the image, so the texture's previous format is not kept. No
    // storage is allocated because the decoded bytes are moved in next.
    ResetStorage(image.width, image.height, image.format, false);
    pixels_ = std::move(image.pixels);
    IncrementUpdateCount();
    return true;
}

bool Texture2D::ScaleBilinear(int newWidth, int newHeight) {
    if (!ValidSize(newWidth, newHeight)) {
        Log::Error("Texture2D.ScaleBilinear: invalid size " + std::to_string(newWidth) + "x" +
                   std::to_string(newHeight));
        return false;
    }
    int srcWidth = width(), srcHeight = height();
    // The taps below divide by the new size and clamp to the last source pixel, so neither may be
    // zero.
    if (pixels_.empty() || newWidth == 0 || newHeight == 0) return Reinitialize(newWidth, newHeight);
    const int bpp = bytesPerPixel();
    std::vector<uint8_t> out(static_cast<size_t>(newWidth) * newHeight * bpp);

    // Source coordinate of each destination column or row: lower index, upper index, weight of the upper.
    struct Tap {
        int lo, hi;
        float t;
    };
    auto taps = [](int dst, int src) {
        std::vector<Tap> result(dst);
        float ratio = static_cast<float>(src) / dst;
        for (int i = 0; i < dst; ++i) {
            // Lines up pixel centres. Going from 4 to 2, column 0 lands on 0.5 and averages pixels
            // 0 and 1; from 2 to 4 it lands on -0.25 and is clamped to 0.
            float s = std::clamp((i + 0.5f) * ratio - 0.5f, 0.0f, static_cast<float>(src - 1));
            int lo = static_cast<int>(s);
            // At the last source pixel both indices coincide, which avoids reading past the row.
            result[i] = {lo, std::min(lo + 1, src - 1), s - lo};
        }
        return result;
    };
    // Worked out once per column and row, then reused for each pixel.
    std::vector<Tap> xs = taps(newWidth, srcWidth), ys = taps(newHeight, srcHeight);
    const size_t srcRow = rowBytes();
    // The loops run in storage order, row, column, channel, so one advancing pointer fills the
    // output.
    uint8_t* dst = out.data();
    for (const Tap& ty : ys) {
        const uint8_t* rowLo = pixels_.data() + ty.lo * srcRow;
        const uint8_t* rowHi = pixels_.data() + ty.hi * srcRow;
        for (const Tap& tx : xs) {
            for (int c = 0; c < bpp; ++c) {
                float p00 = rowLo[tx.lo * bpp + c], p10 = rowLo[tx.hi * bpp + c];
                float p01 = rowHi[tx.lo * bpp + c], p11 = rowHi[tx.hi * bpp + c];
                float bottom = p00 + (p10 - p00) * tx.t;
                float top = p01 + (p11 - p01) * tx.t;
                *dst++ = static_cast<uint8_t>(
                    Mathf::Clamp(Mathf::RoundToInt(bottom + (top - bottom) * ty.t), 0, 255));
            }
        }
    }
    // Must follow the loops, which still read the old pixels.
    ResetStorage(newWidth, newHeight, format(), false);
    pixels_ = std::move(out);
    IncrementUpdateCount();
    return true;
}

}  // namespace engine
