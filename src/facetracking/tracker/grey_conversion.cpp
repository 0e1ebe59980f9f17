/*
 * Reduces a colour or one-channel picture to a smaller brightness image for the tracker, turning,
 * cropping and mirroring it in one pass without building the turned picture in memory.
 * GreyConversionMapping settles the turn and crop, Turned expresses the turn as index steps, and
 * ConvertToGrey sums source pixels first down each destination row's span and then across each
 * column's span. GreyMapping::ToSource walks the same geometry backwards, so a change to the turn
 * or mirror order in one must be made in the other.
 */
#include "facetracking/tracker/grey_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/gfx/cover_fit.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_workers.h"
#include "engine/gfx/texture2d.h"

namespace FaceTracker {
namespace {

// Addressing of the turned picture: turned pixel (x, y) is source pixel base + x * stepX + y * stepY.
struct TurnedView {
    int width = 0, height = 0;
    long long base = 0, stepX = 1, stepY = 0;
};

// Lets the inner loops walk a turned picture by adding steps instead of copying it. Example: a 4 x
// 2 source with one turn gives a 2 x 4 view with base 3, stepX 4, stepY -1, so turned (0, 0) is
// source index 3 and turned (1, 0) is index 7.
TurnedView Turned(int sw, int sh, int turns) {
    // Widened before the products below, so that (h - 1) * w is computed in 64 bits.
    const long long w = sw, h = sh;
    switch (turns) {
        case 1: return {sh, sw, w - 1, w, -1};                   // (x, y) <- (sw-1-y, x)
        case 2: return {sw, sh, (h - 1) * w + w - 1, -1, -w};    // (x, y) <- (sw-1-x, sh-1-y)
        case 3: return {sh, sw, (h - 1) * w, -w, 1};             // (x, y) <- (y, sh-1-x)
        default: return {sw, sh, 0, 1, w};
    }
}

// Brightness of one pixel of `Bpp` bytes (R8 is its own brightness).
template <int Bpp>
uint32_t Brightness(const uint8_t* p) {
    if constexpr (Bpp == 1) {
        return p[0];
    } else {
        // The weights add up to 256, so the shift divides by their sum and the 128 rounds. White
        // stays white: (256 * 255 + 128) >> 8 = 255. A fourth byte is not read.
        return (77u * p[0] + 150u * p[1] + 29u * p[2] + 128u) >> 8;
    }
}

// Adds the brightness of the pixels at `at`, at + step, ... to sums[0], sums[1], ...; the common
// steps (a row read forwards or backwards) get loops of their own.
template <int Bpp>
void AddBrightness(const uint8_t* pixels, long long at, long long step, std::vector<uint32_t>& sums) {
    const size_t n = sums.size();
    uint32_t* s = sums.data();
    const uint8_t* p = pixels + at * Bpp;
    if (step == 1) {
        size_t i = 0;
        if constexpr (Bpp == 4) {
            // Eight pixels at a time in 16-bit lanes (77 r + 150 g + 29 b + 128 stays below 65536).
            using U8x16 = uint8_t __attribute__((vector_size(16)));
            using U8x8 = uint8_t __attribute__((vector_size(8)));
            using U16x8 = uint16_t __attribute__((vector_size(16)));
            using U32x4 = uint32_t __attribute__((vector_size(16)));
            // Takes whole blocks of eight only; the scalar loop after it continues from the same
            // i. With 20 columns, two blocks cover 16 and the last 4 are done singly.
            for (; i + 8 <= n; i += 8) {
                U8x16 lo, hi;
                // Copied with memcpy because neither the pixels nor the sums are known to be
                // 16-byte aligned here.
                std::memcpy(&lo, p + i * 4, 16);
                std::memcpy(&hi, p + i * 4 + 16, 16);
                const U8x8 r = __builtin_shufflevector(lo, hi, 0, 4, 8, 12, 16, 20, 24, 28);
                const U8x8 g = __builtin_shufflevector(lo, hi, 1, 5, 9, 13, 17, 21, 25, 29);
                const U8x8 b = __builtin_shufflevector(lo, hi, 2, 6, 10, 14, 18, 22, 26, 30);
                const U16x8 y = (__builtin_convertvector(r, U16x8) * 77 + __builtin_convertvector(g, U16x8) * 150 +
                                 __builtin_convertvector(b, U16x8) * 29 + 128) >> 8;
                U32x4 first, second;
                std::memcpy(&first, s + i, 16);
                std::memcpy(&second, s + i + 4, 16);
                // Widened to 32 bits before adding, since a column's sum outgrows 16 bits after
                // 257 rows of 255.
                first += __builtin_convertvector(__builtin_shufflevector(y, y, 0, 1, 2, 3), U32x4);
                second += __builtin_convertvector(__builtin_shufflevector(y, y, 4, 5, 6, 7), U32x4);
                std::memcpy(s + i, &first, 16);
                std::memcpy(s + i + 4, &second, 16);
            }
        }
        for (; i < n; ++i) s[i] += Brightness<Bpp>(p + i * Bpp);
    } else if (step == -1) {
        for (size_t i = 0; i < n; ++i) s[i] += Brightness<Bpp>(p - static_cast<ptrdiff_t>(i) * Bpp);
    } else {
        // The index is made signed first: step is negative for a 270 degree turn, and an unsigned
        // product would not count backwards.
        for (size_t i = 0; i < n; ++i) s[i] += Brightness<Bpp>(p + static_cast<ptrdiff_t>(i) * step * Bpp);
    }
}

}  // namespace

GreyMapping GreyConversionMapping(int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight,
                                  int orientationDegrees, bool mirrored) {
    GreyMapping m;
    // Rounds to the nearest quarter turn and wraps into 0..3, negative angles included: -90 gives
    // -1, then 3; 450 gives 5, then 1.
    m.turns = ((static_cast<int>(std::lround(orientationDegrees / 90.0)) % 4) + 4) % 4;
    m.mirrored = mirrored;
    const bool sideways = m.turns % 2 == 1;
    m.turnedWidth = sideways ? sourceHeight : sourceWidth;
    m.turnedHeight = sideways ? sourceWidth : sourceHeight;
    // With an empty source or destination the region keeps its defaults, so ToSource is meaningful
    // only for a mapping made from positive sizes.
    if (sourceWidth > 0 && sourceHeight > 0 && destinationWidth > 0 && destinationHeight > 0)
        m.region = engine::CoverFit(m.turnedWidth, m.turnedHeight, destinationWidth, destinationHeight);
    return m;
}

engine::Vector2 GreyMapping::ToSource(engine::Vector2 tracker) const {
    // Tracker pixels to the turned picture (before the mirror), then undo the turn.
    double tx = region.x0 + tracker.x / region.scale;
    double ty = region.y0 + tracker.y / region.scale;
    // The mirror was applied after the turn, so it has to be undone before it.
    if (mirrored) tx = turnedWidth - tx;
    // Recovers the unturned size: for a 1920 x 1080 source turned once, turnedHeight is 1920, the
    // source's width. These are continuous points, so there is no -1 as in Turned's pixel indices.
    const double sw = turns % 2 ? turnedHeight : turnedWidth;
    const double sh = turns % 2 ? turnedWidth : turnedHeight;
    switch (turns) {
        case 1: return {static_cast<float>(sw - ty), static_cast<float>(tx)};
        case 2: return {static_cast<float>(sw - tx), static_cast<float>(sh - ty)};
        case 3: return {static_cast<float>(ty), static_cast<float>(sh - tx)};
        default: return {static_cast<float>(tx), static_cast<float>(ty)};
    }
}

void ConvertToGrey(const engine::Texture& source, engine::Texture2D& dst, int orientationDegrees, bool mirrored) {
    const int sw = source.width(), sh = source.height();
    const int dw = dst.width(), dh = dst.height();
    auto out = dst.GetRawTextureData();
    const auto in = source.GetRawTextureData();
    const int bpp = source.bytesPerPixel();
    // Nothing is written and Apply is not called when a size is empty or a buffer is shorter than
    // its dimensions claim.
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || out.size() < static_cast<size_t>(dw) * dh ||
        in.size() < static_cast<size_t>(sw) * sh * bpp)
        return;
    const GreyMapping mapping = GreyConversionMapping(sw, sh, dw, dh, orientationDegrees, mirrored);
    const TurnedView view = Turned(sw, sh, mapping.turns);
    const engine::CoverRegion& r = mapping.region;
    std::vector<engine::SourceSpan> columns = engine::CoverSpans(view.width, r.x0, r.width, dw);
    const std::vector<engine::SourceSpan> rows = engine::CoverSpans(view.height, r.y0, r.height, dh);
    if (mirrored) {
        // Column x shows what column dw - 1 - x shows unmirrored (the crop is centred).
        std::reverse(columns.begin(), columns.end());
    }

    // Brightness of the turned columns the destination uses, summed over each destination row's span;
    // rows are independent, so bands of them go to the render workers.
    int firstColumn = view.width, lastColumn = 0;
    // Columns cropped away are never summed. If the spans cover columns 200 to 800 of 1000, used
    // is 600 and sums[0] stands for column 200.
    for (const auto& c : columns) firstColumn = std::min(firstColumn, c.begin), lastColumn = std::max(lastColumn, c.end);
    const size_t used = static_cast<size_t>(lastColumn - firstColumn);
    const uint8_t* pixels = in.data();
    // Both row bounds are inclusive. The sums buffer lives inside the lambda, so bands running at
    // once do not share it.
    engine::ForEachBand(dh, engine::BandRows(dh), [&](int firstRow, int lastRow) {
        std::vector<uint32_t> sums(used);
        for (int dy = firstRow; dy <= lastRow; ++dy) {
            const engine::SourceSpan& row = rows[dy];
            std::fill(sums.begin(), sums.end(), 0u);
            for (int ty = row.begin; ty < row.end; ++ty) {
                const long long at = view.base + firstColumn * view.stepX + ty * view.stepY;
                if (bpp == 1) {
                    AddBrightness<1>(pixels, at, view.stepX, sums);
                } else if (bpp == 3) {
                    AddBrightness<3>(pixels, at, view.stepX, sums);
                } else {
                    AddBrightness<4>(pixels, at, view.stepX, sums);
                }
            }
            uint8_t* line = out.data() + static_cast<size_t>(dy) * dw;
            for (int dx = 0; dx < dw; ++dx) {
                const engine::SourceSpan& column = columns[dx];
                uint32_t total = 0;
                for (int tx = column.begin; tx < column.end; ++tx) total += sums[tx - firstColumn];
                // The two weights turn the block's sum into its average, and the 0.5 makes the
                // truncating cast round. A sum of 401 with weights of 0.5 each gives 100.25,
                // stored as 100.
                line[dx] = static_cast<uint8_t>(static_cast<float>(total) * column.weight * row.weight + 0.5f);
            }
        }
    });
    // Must come after all bands have finished; the lambda also refers to locals of this function.
    dst.Apply();
}

void ConvertToGrey(const engine::Texture& source, engine::Texture2D& dst, const engine::Material& material) {
    ConvertToGrey(source, dst, material.GetInt("_Orientation"), material.GetInt("_Mirrored") == 1);
}

}  // namespace FaceTracker
