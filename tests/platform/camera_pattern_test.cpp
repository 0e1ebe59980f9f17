// The generated camera picture, drawn in bands over a worker pool or on the calling thread, is the
// picture its definition gives pixel by pixel, at frame sizes that do and do not cut into whole bands.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/worker_pool.h"
#include "engine/gfx/render_workers.h"
#include "engine/gfx/texture2d.h"
#include "platform/camera/camera_pattern.h"

namespace {

using platform::camera::DrawPattern;
using platform::camera::PatternKind;
using Bytes = std::vector<uint8_t>;

// The pattern as its definition states it, one pixel at a time.
Bytes Expected(PatternKind kind, int width, int height, int64_t frameIndex) {
    Bytes out(static_cast<size_t>(width) * height * 4);
    const auto frame = static_cast<uint64_t>(frameIndex);
    const int64_t cell = std::max(8, std::min(width, height) / 8);
    const auto shift = static_cast<int64_t>(frame * 2 % static_cast<uint64_t>(2 * cell));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = out.data() + (static_cast<size_t>(y) * width + x) * 4;
            if (kind == PatternKind::Gradient) {
                p[0] = static_cast<uint8_t>((width > 1 ? x * 255 / (width - 1) : 0) + frame * 4);
                p[1] = static_cast<uint8_t>(height > 1 ? y * 255 / (height - 1) : 0);
                p[2] = static_cast<uint8_t>(frame * 8);
            } else {
                const bool light = ((x - shift + 2 * cell) / cell + y / cell) % 2 == 0;
                p[0] = p[1] = p[2] = light ? 255 : 48;
            }
            p[3] = 255;
        }
    return out;
}

TEST(CameraPatternTest, BandedAndSingleThreadDrawingGiveThePatternsDefinition) {
    engine::WorkerPool pool(4);
    engine::WorkerPool* saved = engine::RenderWorkers();
    struct Size {
        int w, h;
    };
    for (Size s : {Size{1280, 720}, Size{203, 117}, Size{720, 1280}, Size{1, 1}, Size{3, 40}, Size{64, 48}}) {
        for (PatternKind kind : {PatternKind::Gradient, PatternKind::Checker}) {
            for (int64_t frame : {int64_t{0}, int64_t{5}, int64_t{97}}) {
                SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " frame " + std::to_string(frame) +
                             (kind == PatternKind::Gradient ? " gradient" : " checker"));
                const Bytes expected = Expected(kind, s.w, s.h, frame);
                for (engine::WorkerPool* workers : {&pool, static_cast<engine::WorkerPool*>(nullptr)}) {
                    engine::SetRenderWorkers(workers);
                    engine::Texture2D target(7, 5);  // redrawn at the frame's size
                    ASSERT_TRUE(DrawPattern(kind, s.w, s.h, frame, target));
                    auto got = target.GetRawTextureData();
                    EXPECT_TRUE(Bytes(got.begin(), got.end()) == expected) << (workers ? "banded" : "one thread");
                }
            }
        }
    }
    engine::SetRenderWorkers(saved);
}

}  // namespace
