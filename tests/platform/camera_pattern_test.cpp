// The generated camera picture, drawn in bands over a worker pool or on the calling thread, is the
// picture its definition gives pixel by pixel, at frame sizes that do and do not cut into whole bands.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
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

// 0 to 255 and back to 0 every 510 levels.
uint8_t Folded(uint64_t level) {
    const uint64_t v = level % 510;
    return static_cast<uint8_t>(v <= 255 ? v : 510 - v);
}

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
                p[0] = static_cast<uint8_t>(width > 1 ? x * 223 / (width - 1) : 0);
                p[1] = static_cast<uint8_t>(height > 1 ? y * 255 / (height - 1) : 0);
                p[2] = Folded(frame * 8);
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

// The gradient has no edge: at the sizes a camera delivers, no channel of a pixel differs by more than a few
// levels from its neighbours' (across and down) nor from its own in the frame before, at any time,
// also where red and blue turn back.
TEST(CameraPatternTest, TheGradientIsSmoothAcrossThePictureAndFromFrameToFrame) {
    struct Size {
        int w, h;
    };
    for (Size s : {Size{1080, 1920}, Size{1920, 1080}, Size{640, 480}}) {
        engine::Texture2D before(1, 1), now(1, 1);
        int largest = 0;
        int64_t previous = -2;
        for (int64_t frame : {int64_t{0}, int64_t{30}, int64_t{31}, int64_t{63}, int64_t{64}, int64_t{127}, int64_t{128},
                              int64_t{1000}, int64_t{1001}}) {
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " frame " + std::to_string(frame));
            ASSERT_TRUE(DrawPattern(PatternKind::Gradient, s.w, s.h, frame, now));
            auto px = now.GetRawTextureData();
            auto at = [&](int x, int y, int c) { return static_cast<int>(px[(static_cast<size_t>(y) * s.w + x) * 4 + c]); };
            int jump = 0;
            for (int y = 0; y < s.h; ++y)
                for (int x = 0; x < s.w; ++x)
                    for (int c = 0; c < 3; ++c) {
                        if (x + 1 < s.w) jump = std::max(jump, std::abs(at(x + 1, y, c) - at(x, y, c)));
                        if (y + 1 < s.h) jump = std::max(jump, std::abs(at(x, y + 1, c) - at(x, y, c)));
                    }
            EXPECT_LE(jump, 2) << "largest jump between neighbouring pixels";
            largest = std::max(largest, jump);
            if (previous == frame - 1) {
                auto old = before.GetRawTextureData();
                int change = 0;
                for (size_t i = 0; i < px.size(); ++i) change = std::max(change, std::abs(int(px[i]) - int(old[i])));
                EXPECT_LE(change, 8) << "largest change of a pixel from the frame before";
            }
            ASSERT_TRUE(DrawPattern(PatternKind::Gradient, s.w, s.h, frame, before));
            previous = frame;
        }
        EXPECT_GE(largest, 1) << "the picture is not flat";
    }
}

}  // namespace
