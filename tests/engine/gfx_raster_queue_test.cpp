// When a band's first draw paints every pixel of it opaquely at one depth that passes the test, and
// when it does not.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/gfx/rasterizer.h"
#include "engine/gfx/shader.h"

using namespace engine;

namespace {

constexpr int kWidth = 40, kHeight = 30, kBandRows = 16;

// A draw of the rectangle x0..x1, y0..y1 in normalised device coordinates, its corners at depths
// z[0..3] (lower left, upper left, upper right, lower right), as two clockwise triangles.
struct Rect {
    float x0 = -1, y0 = -1, x1 = 1, y1 = 1;
    float z[4] = {0, 0, 0, 0};
};

struct Case {
    std::string name;
    std::vector<Rect> draws;
    BlendMode blend = BlendMode::Opaque;
    bool zTest = true, zWrite = true, colorWrite = true, depthBuffer = true;
    float clearDepth = 1.0f;
    // What FirstDrawCovers gives for the bands starting at row 0 and at row 16.
    std::optional<float> bottom, top;
};

ClipVertex At(float x, float y, float z) {
    ClipVertex v{};
    v.position = {x, y, z, 1};
    return v;
}

}  // namespace

TEST(RasterQueueTest, FirstDrawCoversABandOnlyWhenItPaintsEveryPixelOpaquelyAtOnePassingDepth) {
    const Rect screen;
    Rect larger{-1.5f, -2, 3, 1.2f};
    Rect shortOfTheRight{-1, -1, 1 - 3.0f / kWidth, 1};  // its last column's centres lie outside
    Rect tilted;
    tilted.z[2] = 0.5f;
    Rect lowerHalf{-1, -1, 1, 0};
    Rect left{-1, -1, -0.5f, 1}, right{0.5f, -1, 1, 1};
    Rect farther{-1, -1, 1, 1, {0.5f, 0.5f, 0.5f, 0.5f}};  // depth 0.75
    const std::vector<Case> cases = {
        {"the whole target at one depth", {screen}, BlendMode::Opaque, true, true, true, true, 1.0f, 0.5f, 0.5f},
        {"beyond every edge", {larger}, BlendMode::Opaque, true, true, true, true, 1.0f, 0.5f, 0.5f},
        {"without depth writes: the cleared depth", {screen}, BlendMode::Opaque, true, false, true, true, 1.0f, 1.0f,
         1.0f},
        {"one column short", {shortOfTheRight}, BlendMode::Opaque, true, true, true, true, 1.0f, {}, {}},
        {"depth changing across it", {tilted}, BlendMode::Opaque, true, true, true, true, 1.0f, {}, {}},
        {"depth changing, neither tested nor written", {tilted}, BlendMode::Opaque, false, false, true, true, 1.0f,
         1.0f, 1.0f},
        {"depth changing, no depth buffer", {tilted}, BlendMode::Opaque, true, true, true, false, 1.0f, 1.0f, 1.0f},
        {"behind the cleared depth", {farther}, BlendMode::Opaque, true, true, true, true, 0.5f, {}, {}},
        {"at the cleared depth", {farther}, BlendMode::Opaque, true, true, true, true, 0.75f, 0.75f, 0.75f},
        {"behind the cleared depth, untested", {farther}, BlendMode::Opaque, false, true, true, true, 0.5f, 0.75f,
         0.75f},
        {"blended", {screen}, BlendMode::AlphaBlend, true, true, true, true, 1.0f, {}, {}},
        {"without colour writes", {screen}, BlendMode::Opaque, true, true, false, true, 1.0f, {}, {}},
        // The band's first draw is what counts: the lower half ends a row short of the lower band's
        // top and does not reach the upper band, whose first draw is the whole screen.
        {"half, then everything", {lowerHalf, screen}, BlendMode::Opaque, true, true, true, true, 1.0f, {}, 0.5f},
        {"two strips with a gap", {left, right}, BlendMode::Opaque, true, true, true, true, 1.0f, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> color(kWidth * kHeight * 4);
        std::vector<float> depth(kWidth * kHeight);
        RasterQueue queue;
        queue.Reset({color.data(), c.depthBuffer ? depth.data() : nullptr, kWidth, kHeight}, kBandRows);
        ShaderPass pass;
        pass.blend = c.blend, pass.zTest = c.zTest, pass.zWrite = c.zWrite, pass.colorWrite = c.colorWrite;
        pass.cull = CullMode::Off;
        for (const Rect& r : c.draws) {
            queue.BeginDraw(pass, {});
            const ClipVertex v[4] = {At(r.x0, r.y0, r.z[0]), At(r.x0, r.y1, r.z[1]), At(r.x1, r.y1, r.z[2]),
                                     At(r.x1, r.y0, r.z[3])};
            queue.AddTriangle(v[0], v[1], v[2]);
            queue.AddTriangle(v[0], v[2], v[3]);
        }
        queue.SetUp();
        EXPECT_EQ(queue.FirstDrawCovers(0, kBandRows - 1, c.clearDepth), c.bottom) << "lower band";
        EXPECT_EQ(queue.FirstDrawCovers(kBandRows, kHeight - 1, c.clearDepth), c.top) << "upper band";
    }
}
