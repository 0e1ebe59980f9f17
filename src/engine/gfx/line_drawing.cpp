// Graphics::DrawLines: segments stepped one pixel at a time over the camera's target.

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/material.h"
#include "engine/gfx/rasterizer.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/shader.h"

namespace engine {
namespace {

// One segment end in clip space; position and color travel together so that clipping cuts both at
// the same t.
struct ClipPoint {
    Vector4 p;
    Color color;
};

ClipPoint Lerp(const ClipPoint& a, const ClipPoint& b, float t) {
    return {{a.p.x + (b.p.x - a.p.x) * t, a.p.y + (b.p.y - a.p.y) * t, a.p.z + (b.p.z - a.p.z) * t,
             a.p.w + (b.p.w - a.p.w) * t},
            Color::LerpUnclamped(a.color, b.color, t)};
}

// Keeps the part of a..b on the camera's side of the near plane (z >= -w); false when none is.
bool ClipNear(ClipPoint& a, ClipPoint& b) {
    // z + w is zero on the near plane and changes linearly along the segment, so da / (da - db) is
    // where it crosses: with da = -1 and db = 3, t is 0.25. At most one of the two moves below
    // runs, since both ends behind the plane has already returned.
    const float da = a.p.z + a.p.w, db = b.p.z + b.p.w;
    if (da < 0 && db < 0) return false;
    if (da < 0) a = Lerp(a, b, da / (da - db));
    if (db < 0) b = Lerp(b, a, db / (db - da));
    // project divides by w, so an end whose w is zero, tiny or negative is refused even when it
    // passes the plane test.
    return a.p.w > 1e-6f && b.p.w > 1e-6f;
}

struct ScreenPoint {
    double x, y, z;
    Color color;
};

// Liang-Barsky against [0, w] x [0, h]: the parameters of the visible part, false when none is.
bool ClipRect(const ScreenPoint& a, const ScreenPoint& b, double w, double h, double& t0, double& t1) {
    t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    // Each index is one edge of the rectangle, and the point at t is inside it while p * t <= q.
    // For a.x = -10, b.x = 30, the left edge has p = -40 and q = -10, so the segment enters at t =
    // 0.25.
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {a.x, w - a.x, a.y, h - a.y};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: the whole segment is on one side, and dividing by p is
        // impossible. A single point takes this branch for all four edges and keeps 0..1 when
        // inside.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        // A negative p means the segment is entering, so the latest entry counts; a positive one
        // means it is leaving, so the earliest exit does. Once entry passes exit, the segment
        // misses the rectangle.
        if (p[i] < 0) t0 = std::max(t0, r);
        else t1 = std::min(t1, r);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

// Vertices are taken in pairs, each an independent segment. The checks come before any pixel is
// touched, so a false return leaves the target undrawn; an empty list with a usable target returns
// true.
bool Graphics::DrawLines(Camera& camera, std::span<const LineVertex> vertices, const Material& material) {
    if (vertices.size() % 2 != 0) {
        Log::Error("DrawLines: an odd number of vertices (" + std::to_string(vertices.size()) + ")");
        return false;
    }
    if (vertices.size() / 2 > kMaxLineSegments) {
        Log::Error("DrawLines: " + std::to_string(vertices.size() / 2) + " segments, more than " +
                   std::to_string(kMaxLineSegments));
        return false;
    }
    RenderTexture* target = camera.targetTexture.get();
    if (!target || !target->Create()) {
        Log::Error("DrawLines: the camera has no target");
        return false;
    }
    // These values hold when the material has no shader or the shader no pass; otherwise the
    // shader's first pass replaces all four.
    BlendMode blend = BlendMode::AlphaBlend;
    bool zTest = true, zWrite = true, colorWrite = true;
    if (const Shader* shader = material.shader(); shader && shader->passCount() > 0) {
        const ShaderPass& pass = shader->passes()[0];
        blend = pass.blend, zTest = pass.zTest, zWrite = pass.zWrite, colorWrite = pass.colorWrite;
    }
    // A material without "_Color" would read it as clear and wipe out the vertex colors, hence
    // white.
    const Color tint = material.HasProperty("_Color") ? material.color() : Color::white;
    const int width = target->width(), height = target->height();
    uint8_t* const color = target->colorBuffer().data();
    float* const depth = target->hasDepth() ? target->depthBuffer().data() : nullptr;
    const Matrix4x4 toClip = camera.projectionMatrix() * camera.worldToCameraMatrix();
    // Divides by w and maps -1..1 to pixels: x / w = 0.5 on a target 200 wide gives 150. Nothing
    // clips against the far plane, so depth beyond it is clamped to 1.
    auto project = [&](const ClipPoint& c) {
        const double iw = 1.0 / c.p.w;
        return ScreenPoint{(c.p.x * iw * 0.5 + 0.5) * width, (c.p.y * iw * 0.5 + 0.5) * height,
                           std::clamp(c.p.z * iw * 0.5 + 0.5, 0.0, 1.0), c.color};
    };

    for (size_t i = 0; i + 1 < vertices.size(); i += 2) {
        const LineVertex& va = vertices[i];
        const LineVertex& vb = vertices[i + 1];
        ClipPoint a{toClip * Vector4{va.position.x, va.position.y, va.position.z, 1}, va.color * tint};
        ClipPoint b{toClip * Vector4{vb.position.x, vb.position.y, vb.position.z, 1}, vb.color * tint};
        if (!ClipNear(a, b)) continue;
        const ScreenPoint sa = project(a), sb = project(b);
        double t0, t1;
        if (!ClipRect(sa, sb, width, height, t0, t1)) continue;
        const double dx = sb.x - sa.x, dy = sb.y - sa.y;
        // Counts pixels along the longer axis of the visible part, so neighbouring samples are at
        // most one pixel apart: dx = 10, dy = 4 gives 10 steps and 11 samples. At least one step
        // keeps the division for k valid when the length is 0.
        const double length = std::max(std::abs(dx), std::abs(dy)) * (t1 - t0);
        const int steps = std::max(1, static_cast<int>(std::ceil(length)));
        for (int s = 0; s <= steps; ++s) {
            const double k = static_cast<double>(s) / steps;
            const double t = t0 + (t1 - t0) * k;
            const int px = static_cast<int>(std::floor(sa.x + dx * t));
            const int py = static_cast<int>(std::floor(sa.y + dy * t));
            // ClipRect keeps points lying exactly on the far edges, where floor gives px == width
            // or py == height, one past the last pixel.
            if (px < 0 || py < 0 || px >= width || py >= height) continue;
            const size_t at = static_cast<size_t>(py) * width + px;
            const float z = static_cast<float>(sa.z + (sb.z - sa.z) * t);
            // Equal depth passes, so a later segment can draw over an earlier one at the same
            // depth.
            if (depth && zTest && z > depth[at]) continue;
            if (colorWrite) BlendPixel(color + at * 4, Color::LerpUnclamped(sa.color, sb.color, static_cast<float>(t)), blend);
            if (depth && zWrite) depth[at] = z;
        }
    }
    return true;
}

}  // namespace engine
