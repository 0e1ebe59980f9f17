#pragma once
// CPU shaders, registered by name. A shader is one or more passes; a pass is a fragment function
// (interpolated varyings plus what it reads of the material -> colour) with its render state:
// blending, depth write, depth test, colour write and face culling.
//
// Built in: "Unlit/Texture", "Unlit/Color", "Unlit/Transparent", "Standard" (Lambert over the
// directional lights plus ambient), "Custom/DepthMask" (depth only), "Sprites/Default", and the
// full-screen passes "Hidden/Blit" (copy) and "Hidden/Grayscale". Register adds more (or replaces
// one by name; pointers handed out before stay valid and see the new definition).

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/sampler.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {

class Material;

namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
// Queues above this are drawn back to front.
inline constexpr int GeometryLast = 2500;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

// What a fragment receives, interpolated perspective-correctly across the triangle.
struct Varyings {
    Vector2 uv;
    Vector3 normal;  // world space, not renormalised
    Color color;     // vertex colour; white when the mesh has none
    Vector3 worldPosition;
};

struct DirectionalLightInfo {
    Vector3 direction;  // the way the light travels, unit length
    Color color;        // colour times intensity
};

// What a fragment reads besides its varyings, gathered once per draw.
struct ShadingContext {
    static constexpr size_t kMaxTextures = 12;
    const Material* material = nullptr;  // null for a Blit without a material
    TextureSampler mainTexture;          // "_MainTex" (the source in a Blit); white when none
    // The material's textures for the shader's texture properties, in declaration order (the first
    // kMaxTextures), bound once per draw; a sampler is invalid where the material has none.
    std::array<TextureSampler, kMaxTextures> textures{};
    Color color = Color::white;          // "_Color"; white when the material has none
    Color ambient = Color::black;
    int lightCount = 0;
    std::array<DirectionalLightInfo, 4> lights{};
    Vector3 cameraPosition;
};

using FragmentFunction = std::function<Color(const Varyings&, const ShadingContext&)>;
// Shades a run of fragments at once: out[i] is what the pass's fragment gives for in[i].
using SpanFragmentFunction =
    std::function<void(const Varyings* in, int count, const ShadingContext& context, Color* out)>;

enum class BlendMode {
    Opaque,      // replaces the target
    AlphaBlend,  // src * a + dst * (1 - a); alpha: a + dst.a * (1 - a)
    Additive,    // src * a + dst
};

// Which faces are dropped. Front faces wind clockwise as seen from the camera.
enum class CullMode { Off, Front, Back };

// What a pass's fragment computes, when it is the plain form the rasterizer can run on bytes
// directly (the result is the same to within rounding). Custom always calls the fragment.
enum class PassKind {
    Custom,
    Texture,  // exactly mainTexture(uv)
};

struct ShaderPass {
    FragmentFunction fragment;
    // The same shading a run of pixels per call, which is how the rasterizer and Blit use it.
    // SetFragment sets both from one function; Register fills an empty one with a loop over
    // `fragment` (one call per pixel).
    SpanFragmentFunction spanFragment;
    PassKind kind = PassKind::Custom;
    BlendMode blend = BlendMode::Opaque;
    bool zWrite = true;
    bool zTest = true;  // passes when the fragment is at or in front of the stored depth
    bool colorWrite = true;
    CullMode cull = CullMode::Back;
};

// Sets the pass's fragment and span fragment from `shade`, a Color(const Varyings&, const
// ShadingContext&) callable; the span form calls it inline, so a span costs one indirect call.
template <class F>
void SetFragment(ShaderPass& pass, F shade) {
    pass.spanFragment = [shade](const Varyings* in, int count, const ShadingContext& context, Color* out) {
        for (int i = 0; i < count; ++i) out[i] = shade(in[i], context);
    };
    pass.fragment = std::move(shade);
}

// A pass over a whole target: opaque, no depth test or write, no culling.
template <class F>
ShaderPass FullScreenPass(F shade, PassKind kind = PassKind::Custom) {
    ShaderPass pass;
    SetFragment(pass, std::move(shade));
    pass.kind = kind;
    pass.zWrite = false;
    pass.zTest = false;
    pass.cull = CullMode::Off;
    return pass;
}

enum class ShaderPropertyType { Float, Vector, Texture };  // colours are vectors

struct ShaderProperty {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
    Vector4 defaultValue;  // x for floats; unused for textures
};

struct ShaderDefinition {
    std::string name;
    int renderQueue = RenderQueue::Geometry;
    std::vector<ShaderProperty> properties;  // materials start from these defaults
    std::vector<ShaderPass> passes;
};

class Shader {
public:
    // Null when no shader has that name.
    static const Shader* Find(std::string_view name);
    // Adds the shader, or replaces the definition of the one with that name. A definition without
    // a name or without passes is refused (error logged, null returned).
    static const Shader* Register(ShaderDefinition definition);

    const std::string& name() const { return definition_.name; }
    int renderQueue() const { return definition_.renderQueue; }
    int passCount() const { return static_cast<int>(definition_.passes.size()); }
    const std::vector<ShaderPass>& passes() const { return definition_.passes; }
    const std::vector<ShaderProperty>& properties() const { return definition_.properties; }
    // The declared property, or null.
    const ShaderProperty* FindProperty(std::string_view name) const;

    explicit Shader(ShaderDefinition definition) : definition_(std::move(definition)) {}

private:
    ShaderDefinition definition_;
};

// Lambert lighting of a world-space normal (normalised here) by the context's lights and ambient.
Color LambertLight(const Vector3& normal, const ShadingContext& context);

}  // namespace engine
