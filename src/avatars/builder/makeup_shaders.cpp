/*
 * Defines the makeup passes as CPU functions over spans of pixels and registers them as shaders.
 * Each stamping pass reads the picture below from the main texture, or treats it as transparent
 * when _skipMainTexture is set, and lays the stamp over it by a cover value. Cover comes from a
 * mask's red or from the stamp's alpha. Colour needs the opacity map beside it, since its own
 * alpha is always 1, while gloss carries its cover in alpha.
 */
#include "avatars/builder/makeup_shaders.h"

#include <algorithm>
#include <utility>

#include "engine/gfx/material.h"
#include "engine/gfx/shader.h"

namespace Velmorant::Avatars {

namespace {
using engine::Color;
using engine::ShadingContext;
using engine::Varyings;

// Answers 0 without a material, so flags read this way are off and multipliers are 0.
float Value(const ShadingContext& c, const char* name) { return c.material ? c.material->GetFloat(name) : 0; }

// Lets a pass run with a texture left unset: the caller chooses the colour that stands for it.
Color SampleOr(const engine::TextureSampler& s, engine::Vector2 uv, const Color& none) {
    return s.valid() ? s.Sample(uv) : none;
}

// The picture below at uv: transparent when skipped.
Color Below(const ShadingContext& c, bool skip, engine::Vector2 uv) {
    return skip ? Color::clear : c.mainTexture.Sample(uv);
}

Color Grey(float v, float a) { return {v, v, v, a}; }

// A full-screen pass from a span body: the per-pixel fragment runs it on one pixel.
template <class Body>
engine::ShaderPass SpanPass(Body body) {
    // The body is captured by value because the pass outlives this call. Both entry points run the
    // same body, so drawing by pixel or by span gives the same picture.
    engine::ShaderPass pass = engine::FullScreenPass([body](const Varyings& in, const ShadingContext& c) {
        Color out;
        body(&in, 1, c, &out);
        return out;
    });
    pass.spanFragment = [body](const Varyings* in, int count, const ShadingContext& c, Color* out) {
        body(in, count, c, out);
    };
    return pass;
}

void Register(const char* name, std::vector<const char*> textures, std::vector<std::pair<const char*, float>> floats,
              engine::ShaderPass pass, bool withStampColor = false) {
    engine::ShaderDefinition def;
    def.name = name;
    // The order of this list decides the index in c.textures, so it has to follow Stamp, Mask,
    // MainAlpha. A pass that declares only the first may read only that one.
    for (const char* texture : textures) def.properties.push_back({texture, engine::ShaderPropertyType::Texture, {}});
    for (auto [value, initial] : floats)
        def.properties.push_back({value, engine::ShaderPropertyType::Float, {initial, 0, 0, 0}});
    // White by default, which leaves the stamp's colours unchanged.
    if (withStampColor) def.properties.push_back({"_stampColor", engine::ShaderPropertyType::Vector, {1, 1, 1, 1}});
    def.passes.push_back(std::move(pass));
    engine::Shader::Register(std::move(def));
}

// Textures in declaration order.
enum { Stamp = 0, Mask = 1, MainAlpha = 2 };

// Mixes colours by how much each shows. With cover 0.5 over an opacity of 0.5, under is 0.25 and
// total 0.75, so the stamp weighs two thirds and the colour below one third.
void DiffuseCombine(const Varyings* in, int count, const ShadingContext& c, Color* out) {
    const bool skip = Value(c, "_skipMainTexture") > 0.5f;
    const bool basedOnAlpha = Value(c, "_basedOnAlpha") > 0.5f;
    const engine::Vector4 tint = c.material ? c.material->GetVector("_stampColor") : engine::Vector4{1, 1, 1, 1};
    const auto& stamp = c.textures[Stamp];
    const auto& mask = c.textures[Mask];
    const auto& mainAlpha = c.textures[MainAlpha];
    for (int i = 0; i < count; ++i) {
        const engine::Vector2 uv = in[i].uv;
        const Color s = SampleOr(stamp, uv, Color::clear);
        const float cover = basedOnAlpha ? s.a : SampleOr(mask, uv, Color::clear).r;
        const Color below = Below(c, skip, uv);
        // When skipped, the opacity below counts as 0 too, so the stamp's colour comes out at full
        // strength even where its cover is thin.
        const float belowOpacity = skip ? 0 : SampleOr(mainAlpha, uv, Color::clear).r;
        const float under = (1 - cover) * belowOpacity;
        // The small floor avoids a division by zero where neither picture covers; the sums are 0
        // there and the pixel becomes black, with an opacity of 0 in the other map.
        const float total = std::max(cover + under, 1e-6f);
        out[i] = {(cover * tint.x * s.r + under * below.r) / total, (cover * tint.y * s.g + under * below.g) / total,
                  (cover * tint.z * s.b + under * below.b) / total, 1};
    }
}

// The opacity composers: the cover is the stamp's alpha, or (with a mask as the stamp) its red.
template <bool kMaskRed>
void AlphaCompose(const Varyings* in, int count, const ShadingContext& c, Color* out) {
    const bool skip = Value(c, "_skipMainTexture") > 0.5f;
    const float multi = Value(c, "_alphaMulti");
    const auto& stamp = c.textures[Stamp];
    for (int i = 0; i < count; ++i) {
        const Color s = SampleOr(stamp, in[i].uv, Color::clear);
        const float cover = (kMaskRed ? s.r : s.a) * multi;
        // The usual "over" rule: a cover of 0.5 on an opacity of 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
        const float v = cover + (1 - cover) * Below(c, skip, in[i].uv).r;
        // The value goes into alpha as well as red, though the passes here read opacity from red.
        out[i] = Grey(v, v);
    }
}

void EmissiveMaskCompose(const Varyings* in, int count, const ShadingContext& c, Color* out) {
    const bool skip = Value(c, "_skipMainTexture") > 0.5f;
    const float multi = Value(c, "_emissiveMulti");
    const auto& stamp = c.textures[Stamp];
    const auto& mask = c.textures[Mask];
    for (int i = 0; i < count; ++i) {
        const Color glow = SampleOr(stamp, in[i].uv, Color::clear);
        // A mask, when bound, takes precedence over the glow image's own alpha. A flattened glow
        // map needs it, since this pass writes alpha 1.
        const float cover = mask.valid() ? mask.Sample(in[i].uv).r : glow.a;
        // The stronger glow wins and nothing is blended, so a layer on top never dims the glow
        // below: 0.6 below and 0.5 * 0.8 * 1 = 0.4 on top stay 0.6.
        const float v = std::max(Below(c, skip, in[i].uv).r, cover * glow.r * multi);
        out[i] = Grey(v, 1);
    }
}

void NormalCombine(const Varyings* in, int count, const ShadingContext& c, Color* out) {
    const bool skip = Value(c, "_skipMainTexture") > 0.5f;
    const auto& stamp = c.textures[Stamp];
    const auto& mask = c.textures[Mask];
    for (int i = 0; i < count; ++i) {
        const Color n = SampleOr(stamp, in[i].uv, Color::clear);
        const float cover = mask.valid() ? mask.Sample(in[i].uv).r : n.a;
        // All four channels are blended, alpha included. Cover 0 keeps the normal below and 1
        // replaces it.
        out[i] = Color::LerpUnclamped(Below(c, skip, in[i].uv), n, cover);
    }
}

void MetallicCombine(const Varyings* in, int count, const ShadingContext& c, Color* out) {
    const bool skip = Value(c, "_skipMainTexture") > 0.5f;
    const float multi = Value(c, "_metallicMulti");
    const auto& stamp = c.textures[Stamp];
    for (int i = 0; i < count; ++i) {
        const Color g = SampleOr(stamp, in[i].uv, Color::clear);
        const Color below = Below(c, skip, in[i].uv);
        // Moves the gloss below towards the scaled stamp by the stamp's alpha: from 0.2, with red
        // 0.8, factor 0.5 and alpha 0.5, it becomes 0.2 + (0.4 - 0.2) * 0.5 = 0.3.
        const float v = below.r + (g.r * multi - below.r) * g.a;
        // Alpha gathers the cover of the stamps so far, because a flattened gloss map is later
        // stamped again by its alpha and without a mask.
        out[i] = Grey(v, g.a + (1 - g.a) * below.a);
    }
}
}  // namespace

// The property names have to match those MakeupRenderer::Stamp sets on the materials.
void RegisterMakeupShaders() {
    Register(kMakeupDiffuseCombine, {"_stampTexture", "_alphaMask", "_mainAlpha"},
             {{"_skipMainTexture", 0}, {"_basedOnAlpha", 1}, {"_hasOriginalAlphaMask", 1}}, SpanPass(DiffuseCombine),
             true);
    Register(kMakeupAlphaComposer, {"_stampTexture"}, {{"_skipMainTexture", 0}, {"_alphaMulti", 1}},
             SpanPass(AlphaCompose<false>));
    Register(kMakeupAlphaMaskComposer, {"_stampTexture"}, {{"_skipMainTexture", 0}, {"_alphaMulti", 1}},
             SpanPass(AlphaCompose<true>));
    Register(kMakeupEmissiveMaskComposer, {"_stampTexture", "_alphaMask", "_mainAlpha"},
             {{"_skipMainTexture", 0}, {"_hasOriginalAlphaMask", 1}, {"_emissiveMulti", 1}},
             SpanPass(EmissiveMaskCompose));
    Register(kMakeupNormalCombine, {"_stampTexture", "_alphaMask"}, {{"_skipMainTexture", 0}}, SpanPass(NormalCombine));
    Register(kMakeupMetallicCombine, {"_stampTexture"}, {{"_skipMainTexture", 0}, {"_metallicMulti", 1}},
             SpanPass(MetallicCombine));
    // Keep this one last: MakeupMaterials::Create takes its presence as the sign that all makeup
    // shaders are registered. It copies the four channels unchanged.
    Register(kMakeupSimpleBlit, {}, {},
             engine::FullScreenPass([](const Varyings& in, const ShadingContext& c) { return c.mainTexture.Sample(in.uv); },
                                    engine::PassKind::Texture));
}

}  // namespace Velmorant::Avatars
