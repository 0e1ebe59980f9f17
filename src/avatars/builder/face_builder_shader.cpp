/*
 * Implements the face shaders as C++ fragment functions and bakes a face material into flat
 * textures with them. The lit shader and the composers share FaceColor and BakeSpecular, so the
 * built face and its saved maps come from the same arithmetic. RegisterFaceBuilderShaders has to
 * run before BakeFaceTexture, which looks composers up by name. A bake copies the face's
 * properties onto a temporary composer material, draws it over a render target and reads the
 * result back.
 */
#include "avatars/builder/face_builder_shader.h"

#include <algorithm>
#include <string>

#include "avatars/head/face_highlight.h"
#include "engine/core/asset.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/texture2d.h"

namespace Velmorant::Avatars {

namespace {
using engine::Color;

// Texture properties in the order the draw binds them.
enum Slot {
    // These values index `textures` in the shading context, so their order must match kTextures
    // entry for entry.
    Diffuse,
    MorphDiffuse,
    MakeupDiffuse,
    MakeupAlpha,
    Normal,
    MorphNormal,
    Specular,
    AO,
    MakeupEmissive,
    MakeupMetallic,
    MakeupNormal
};
// Definition() declares these first and in this order, which fixes the slot numbers: Specular is 6
// and so is "_Specular". A texture added or moved here needs the same change in Slot, or the
// functions sample the wrong map.
constexpr const char* kTextures[] = {"_Diffuse",        "_morphDiffuse",   "_MakeupDiffuse", "_MakeupAlpha",
                                     "_Normal",         "_morphNormal",    "_Specular",      "_AO",
                                     "_MakeupEmissive", "_MakeupMetallic", "_MakeupNormal"};

// `t` is not clamped: 0 gives `a`, 1 gives `b`, and values outside that range extrapolate.
Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color SampleOr(const engine::ShadingContext& c, Slot slot, engine::Vector2 uv, Color none) {
    return c.textures[slot].valid() ? c.textures[slot].Sample(uv) : none;
}

Color FaceColor(const engine::Varyings& in, const engine::ShadingContext& c) {
    const engine::Material* m = c.material;
    const float morph = m ? m->GetFloat("_morphValue") : 0;
    const engine::Vector4 t = m ? m->GetVector("_ToneColor") : engine::Vector4{1, 1, 1, 1};
    const Color base = SampleOr(c, Diffuse, in.uv, Color::white);
    // Without a morph texture the base is blended with itself, so the morph value has no effect.
    Color color = Lerp(base, SampleOr(c, MorphDiffuse, in.uv, base), morph);
    // The tone is applied before the makeup, so skin tinting leaves the makeup's own colours
    // alone.
    color = {color.r * t.x, color.g * t.y, color.b * t.z, color.a};
    if (m && m->GetFloat("_HasMakeup") > 0.5f && c.textures[MakeupDiffuse].valid()) {
        const Color makeup = c.textures[MakeupDiffuse].Sample(in.uv);
        // Opacity comes from the alpha channel of the separate mask, or from the makeup texture's
        // own alpha when there is no mask.
        const float a = SampleOr(c, MakeupAlpha, in.uv, Color{0, 0, 0, makeup.a}).a;
        color = Lerp(color, Color{makeup.r, makeup.g, makeup.b, color.a}, a);
    }
    color.a = 1;
    return color;
}

float Flag(const engine::ShadingContext& c, const char* name) {
    return c.material ? c.material->GetFloat(name) : 0;
}

Color BakeNormal(const engine::Varyings& in, const engine::ShadingContext& c) {
    // The encoded form of an undisturbed tangent-space normal, used where the face has no normal
    // map.
    const Color flat{0.5f, 0.5f, 1, 1};
    const Color base = SampleOr(c, Normal, in.uv, flat);
    Color n = Lerp(base, SampleOr(c, MorphNormal, in.uv, base), Flag(c, "_morphValue"));
    if (Flag(c, "_HasMakeupNormal") > 0.5f && c.textures[MakeupNormal].valid())
        n = Lerp(n, c.textures[MakeupNormal].Sample(in.uv), SampleOr(c, MakeupAlpha, in.uv, Color::clear).a);
    n.a = 1;
    return n;
}

// Example: a map value of 0.6 at "_SpecularVal" 0.5 gives 0.3, and makeup metallic of 0.9 with
// alpha 0.5 raises it to 0.6. The makeup part is not scaled by "_SpecularVal". With neither map
// the result is black, meaning no highlight.
Color BakeSpecular(const engine::Varyings& in, const engine::ShadingContext& c) {
    Color s = Color::black;
    if (c.textures[Specular].valid()) {
        const Color map = c.textures[Specular].Sample(in.uv);
        const float k = Flag(c, "_SpecularVal");
        s = {map.r * k, map.g * k, map.b * k, 1};
    }
    if (c.textures[MakeupMetallic].valid() && Flag(c, "_HasMakeupMetallic") > 0.5f) {
        const Color m = c.textures[MakeupMetallic].Sample(in.uv);
        s = Lerp(s, Color{m.r, m.g, m.b, 1}, m.a);
    }
    return s;
}

Color BakeMetallic(const engine::Varyings& in, const engine::ShadingContext& c) {
    if (Flag(c, "_HasMakeupMetallic") < 0.5f || !c.textures[MakeupMetallic].valid()) return Color::black;
    Color m = c.textures[MakeupMetallic].Sample(in.uv);
    // The texture's alpha is dropped here; it acts as opacity only in BakeSpecular.
    m.a = 1;
    return m;
}

Color BakeAO(const engine::Varyings& in, const engine::ShadingContext& c) {
    Color ao = SampleOr(c, AO, in.uv, Color::white);
    ao.a = 1;
    return ao;
}

Color BakeEmissive(const engine::Varyings& in, const engine::ShadingContext& c) {
    if (Flag(c, "_HasMakeupEmissive") < 0.5f || !c.textures[MakeupEmissive].valid()) return Color::black;
    const Color e = c.textures[MakeupEmissive].Sample(in.uv);
    // Alpha is multiplied into the colour because the output is opaque: 0.8 at alpha 0.25 is
    // stored as 0.2.
    return {e.r * e.a, e.g * e.a, e.b * e.a, 1};
}

const char* ComposerName(FaceBake kind) {
    static constexpr const char* kNames[] = {"Avatars/FaceDiffuseComposer",  "Avatars/FaceNormalComposer",
                                             "Avatars/FaceMetallicComposer", "Avatars/FaceAOComposer",
                                             "Avatars/FaceSpecularComposer", "Avatars/FaceEmissiveComposer"};
    // Indexed by FaceBake, so the names have to keep that enum's order.
    return kNames[static_cast<int>(kind)];
}

// The lit shader and the composers get the same property set, which lets BakeFaceTexture copy
// values across by name. By default the tone is white, morph and makeup are off and specular is at
// full strength.
engine::ShaderDefinition Definition(const char* name) {
    engine::ShaderDefinition def;
    def.name = name;
    def.renderQueue = engine::RenderQueue::Geometry;
    for (const char* texture : kTextures)
        def.properties.push_back({texture, engine::ShaderPropertyType::Texture, {}});
    def.properties.push_back({"_ToneColor", engine::ShaderPropertyType::Vector, {1, 1, 1, 1}});
    for (const char* value :
         {"_morphValue", "_HasMakeup", "_HasMakeupEmissive", "_HasMakeupMetallic", "_HasMakeupNormal"})
        def.properties.push_back({value, engine::ShaderPropertyType::Float, {0, 0, 0, 0}});
    def.properties.push_back({"_SpecularVal", engine::ShaderPropertyType::Float, {1, 0, 0, 0}});
    return def;
}
}  // namespace

void RegisterFaceBuilderShaders() {
    engine::ShaderDefinition lit = Definition(kFaceBuilderShader);
    engine::ShaderPass pass;
    engine::SetFragment(pass, [](const engine::Varyings& in, const engine::ShadingContext& c) {
        const Color albedo = FaceColor(in, c);
        const engine::Vector3 n = in.normal.normalized();
        // Only the red channel of the specular result sets the highlight's strength.
        const Color light = engine::LambertLight(n, c);
        // The strength the saved head's specular map will hold.
        const float s = FaceHighlight(n, in.worldPosition, c, BakeSpecular(in, c).r);
        // The highlight is added after albedo and light are multiplied, so it keeps its strength
        // on dark skin; each channel is capped at 1.
        return Color(std::min(1.0f, albedo.r * light.r + s), std::min(1.0f, albedo.g * light.g + s),
                     std::min(1.0f, albedo.b * light.b + s), 1);
    });
    lit.passes.push_back(std::move(pass));
    engine::Shader::Register(std::move(lit));
    using Fragment = Color (*)(const engine::Varyings&, const engine::ShadingContext&);
    // In FaceBake order, like the names in ComposerName. Swapping two entries would bake one kind
    // of map under another's name.
    const Fragment composers[] = {FaceColor, BakeNormal, BakeMetallic, BakeAO, BakeSpecular, BakeEmissive};
    for (int k = 0; k < 6; ++k) {
        engine::ShaderDefinition composer = Definition(ComposerName(static_cast<FaceBake>(k)));
        composer.passes.push_back(engine::FullScreenPass(composers[k]));
        engine::Shader::Register(std::move(composer));
    }
}

engine::Texture2D& BakeFaceTexture(FaceBake kind, const engine::Material& face) {
    // A copy of the face's values on the composer: the same property names.
    auto& composer = engine::AssetStore::Create<engine::Material>(ComposerName(kind));
    for (const std::string& name : face.GetTexturePropertyNames())
        composer.SetTexture(name, face.GetTexture(name));
    // Floats are copied from this fixed list, so a new float property read by a composer has to be
    // added here as well as in Definition(), or the bake uses its default.
    for (const char* value : {"_morphValue", "_HasMakeup", "_HasMakeupEmissive", "_HasMakeupMetallic",
                              "_HasMakeupNormal", "_SpecularVal"})
        composer.SetFloat(value, face.GetFloat(value));
    composer.SetVector("_ToneColor", face.GetVector("_ToneColor"));
    auto& target = engine::AssetStore::Create<engine::RenderTexture>(kFaceBakeSide, kFaceBakeSide, 0);
    target.Create();
    // Serves only as the source that Blit takes; the composers sample the face's own textures
    // instead.
    auto& blank = engine::AssetStore::Create<engine::Texture2D>(1, 1);
    engine::Graphics::Blit(blank, target, &composer);
    // The pixels have to be read back before the target is destroyed below. Only this texture
    // outlives the call.
    engine::Texture2D& baked = engine::Graphics::ToTexture2D(target, engine::TextureFormat::RGBA32);
    engine::Object::DestroyImmediate(&blank);
    engine::Object::DestroyImmediate(&target);
    engine::Object::DestroyImmediate(&composer);
    return baked;
}

}  // namespace Velmorant::Avatars
