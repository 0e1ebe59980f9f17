// The tracker picture, converted in bands over a worker pool or on the calling thread, is what the
// area average gives pixel by pixel: every source format, turn and mirror, shapes that crop either way
// and sizes that do not cut into whole bands.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/worker_pool.h"
#include "engine/gfx/cover_fit.h"
#include "engine/gfx/render_workers.h"
#include "engine/gfx/texture2d.h"
#include "facetracking/tracker/grey_conversion.h"

namespace {

using engine::Texture2D;
using engine::TextureFormat;
using Bytes = std::vector<uint8_t>;

// The pattern depends on the byte index alone, so every run gets the same picture. The shifted and
// squared terms keep it from being a plain ramp, so a wrong turn, a missed mirror or a shifted row
// changes the result.
Texture2D Picture(int w, int h, TextureFormat format) {
    Texture2D t(w, h, format);
    auto bytes = t.GetRawTextureData();
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>((i * 131) ^ (i >> 5) ^ (i * i >> 9));
    return t;
}

// Each destination pixel: the brightness of the turned, mirrored source pixels under it, summed and
// scaled by the spans' weights.
Bytes Expected(const Texture2D& source, int dw, int dh, int degrees, bool mirrored) {
    const int sw = source.width(), sh = source.height(), bpp = source.bytesPerPixel();
    // The crop and the turn come from the converter's own mapping, so a change there moves both
    // sides of the comparison together. What is checked is the averaging done over that mapping.
    const FaceTracker::GreyMapping m = FaceTracker::GreyConversionMapping(sw, sh, dw, dh, degrees, mirrored);
    auto columns = engine::CoverSpans(m.turnedWidth, m.region.x0, m.region.width, dw);
    const auto rows = engine::CoverSpans(m.turnedHeight, m.region.y0, m.region.height, dh);
    // Mirroring swaps which span a column reads and leaves the pixels inside a span alone: with 61
    // columns, column 0 takes the span made for column 60.
    if (mirrored) std::reverse(columns.begin(), columns.end());
    auto at = [&](int tx, int ty) {  // turned (tx, ty) in the source
        // For a source 4 wide and 3 high, turned (0, 0) is pixel 3 after one turn (end of the
        // first row), 11 after two (the last pixel) and 8 after three (start of the last row).
        switch (m.turns) {
            case 1: return (tx)*sw + (sw - 1 - ty);
            case 2: return (sh - 1 - ty) * sw + (sw - 1 - tx);
            case 3: return (sh - 1 - tx) * sw + ty;
            default: return ty * sw + tx;
        }
    };
    const auto in = source.GetRawTextureData();
    Bytes out(static_cast<size_t>(dw) * dh);
    for (int dy = 0; dy < dh; ++dy)
        for (int dx = 0; dx < dw; ++dx) {
            uint32_t total = 0;
            for (int ty = rows[dy].begin; ty < rows[dy].end; ++ty)
                for (int tx = columns[dx].begin; tx < columns[dx].end; ++tx) {
                    const uint8_t* p = in.data() + static_cast<size_t>(at(tx, ty)) * bpp;
                    // The weights add up to 256 and 128 rounds, so white stays 255 and (10, 20,
                    // 30) gives 4768 >> 8 = 18. Rounding happens per source pixel, before the sum,
                    // and a fourth channel is ignored.
                    total += bpp == 1 ? p[0] : (77u * p[0] + 150u * p[1] + 29u * p[2] + 128u) >> 8;
                }
            // The comparison is exact to the byte, so another order of multiplication or another
            // precision here could shift a value by one.
            out[static_cast<size_t>(dy) * dw + dx] =
                static_cast<uint8_t>(static_cast<float>(total) * columns[dx].weight * rows[dy].weight + 0.5f);
        }
    return out;
}

TEST(GreyConversionBandsTest, BandedAndSingleThreadConversionGiveTheAreaAverage) {
    engine::WorkerPool pool(4);
    engine::WorkerPool* saved = engine::RenderWorkers();
    struct Case {
        int sw, sh, dw, dh;
    };
    for (Case c : {Case{1280, 720, 428, 240}, Case{203, 117, 61, 39}, Case{117, 203, 70, 33}, Case{64, 48, 64, 48},
                   Case{50, 30, 100, 61}}) {
        for (TextureFormat format : {TextureFormat::RGBA32, TextureFormat::RGB24, TextureFormat::R8}) {
            const Texture2D source = Picture(c.sw, c.sh, format);
            for (int degrees : {0, 90, 180, 270}) {
                for (bool mirrored : {false, true}) {
                    SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " -> " + std::to_string(c.dw) +
                                 "x" + std::to_string(c.dh) + " " + std::string(engine::FormatName(format)) + " " +
                                 std::to_string(degrees) + (mirrored ? " mirrored" : ""));
                    const Bytes expected = Expected(source, c.dw, c.dh, degrees, mirrored);
                    // The cast gives both list entries one type; a null pool selects the calling
                    // thread.
                    for (engine::WorkerPool* workers : {&pool, static_cast<engine::WorkerPool*>(nullptr)}) {
                        engine::SetRenderWorkers(workers);
                        Texture2D out(c.dw, c.dh, TextureFormat::R8);
                        FaceTracker::ConvertToGrey(source, out, degrees, mirrored);
                        auto got = out.GetRawTextureData();
                        EXPECT_TRUE(Bytes(got.begin(), got.end()) == expected) << (workers ? "banded" : "one thread");
                    }
                }
            }
        }
    }
    // The last pass left the global null, so without this later tests in the process would run
    // without their workers.
    engine::SetRenderWorkers(saved);
}

}  // namespace
