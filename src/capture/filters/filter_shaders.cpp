/*
 * Holds the pixel code of two full-screen filters and registers it under their shader names. Both
 * sample the main texture and read their setting from the material in the shading context. The
 * palette filter works on runs of pixels, with a single-pixel form built on the same function; the
 * vignette works pixel by pixel.
 */
#include "capture/filters/filter_shaders.h"

#include <algorithm>
#include <span>

#include "engine/gfx/material.h"
#include "engine/gfx/shader.h"

using namespace engine;

namespace CameraFilters {
namespace {
ShaderProperty MainTex() { return {"_MainTex", ShaderPropertyType::Texture, {}}; }

void Palette(const Varyings* in, int count, const ShadingContext& c, Color* out) {
    const std::span<const Vector4> palette =
        c.material ? c.material->GetVectorArray("_Palette") : std::span<const Vector4>();
    for (int i = 0; i < count; ++i) {
        const Color s = c.mainTexture.Sample(in[i].uv);
        // Fewer than four entries, including no material at all, would make the indexing below run
        // past the end.
        if (palette.size() < 4) {
            out[i] = s;
            continue;
        }
        // Brightness 0.6 gives 2.4 and so entry 2. Full white gives 4, which the clamp brings back
        // to entry 3.
        const int index = std::clamp(static_cast<int>(s.grayscale() * 4), 0, 3);
        const Vector4& p = palette[static_cast<size_t>(index)];
        out[i] = Color(p.x, p.y, p.z, p.w * s.a);
    }
}

Color Vignette(const Varyings& in, const ShadingContext& c) {
    const Color s = c.mainTexture.Sample(in.uv);
    const float intensity = c.material ? std::clamp(c.material->GetFloat("_Intensity"), 0.0f, 1.0f) : 0.0f;
    const float dx = in.uv.x - 0.5f, dy = in.uv.y - 0.5f;
    // The squared distance is 0.5 in a corner, so doubling it gives 1; the middle of an edge gives
    // 0.5. At intensity 0.5 the corner keeps half its brightness and the edge middle three
    // quarters.
    const float d = std::min(1.0f, (dx * dx + dy * dy) * 2);  // 1 in the corners
    const float k = 1 - intensity * d;
    return Color(s.r * k, s.g * k, s.b * k, s.a);
}
}  // namespace

void RegisterFilterShaders() {
    ShaderPass palette = FullScreenPass([](const Varyings& in, const ShadingContext& c) {
        Color out;
        Palette(&in, 1, c, &out);
        return out;
    });
    palette.spanFragment = Palette;  // the palette is looked up once per run of pixels
    Shader::Register({kPaletteShader, RenderQueue::Geometry, {MainTex()}, {std::move(palette)}});
    Shader::Register({kVignetteShader,
                      RenderQueue::Geometry,
                      {MainTex(), {"_Intensity", ShaderPropertyType::Float, {0.5f, 0, 0, 0}}},
                      {FullScreenPass(Vignette)}});
}

}  // namespace CameraFilters
