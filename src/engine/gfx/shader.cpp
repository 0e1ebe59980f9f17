/*
 * Keeps the table of shaders by name and the lighting function that lit passes share. The table
 * fills itself with the built-in shaders on first use; Find looks one up, and Register adds a
 * shader or replaces the definition of one with the same name. Shader objects stay where they are
 * once created, so a pointer from either call remains good across later registrations. One mutex
 * guards lookups and registrations, but not the reading of a definition through such a pointer.
 */
#include "engine/gfx/shader.h"

#include <memory>
#include <mutex>

#include "engine/core/log.h"

namespace engine {
namespace {

ShaderProperty MainTex() { return {"_MainTex", ShaderPropertyType::Texture, {}}; }
// White by default, which leaves whatever is multiplied by it unchanged.
ShaderProperty ColorProperty() { return {"_Color", ShaderPropertyType::Vector, {1, 1, 1, 1}}; }

// The kind defaults to Custom. Among the built-ins, PassKind::Texture is given just to passes that
// return the main texture's sample unaltered, so a fragment that begins to do more needs another
// kind.
template <class F>
ShaderPass Pass(F fragment, BlendMode blend, bool zWrite, CullMode cull = CullMode::Back,
                PassKind kind = PassKind::Custom) {
    ShaderPass pass;
    SetFragment(pass, std::move(fragment));
    pass.kind = kind;
    pass.blend = blend;
    pass.zWrite = zWrite;
    pass.cull = cull;
    return pass;
}

// The texture times the colour, lit by the scene's lights; the albedo's alpha kept.
Color Lambert(const Varyings& in, const ShadingContext& c) {
    Color albedo = c.mainTexture.Sample(in.uv) * c.color;
    // Interpolation can shorten the normal between vertices; LambertLight brings it back to unit
    // length.
    Color light = LambertLight(in.normal, c);
    return Color(albedo.r * light.r, albedo.g * light.g, albedo.b * light.b, albedo.a);
}

// These definitions go straight into the registry without passing through Register, so its checks
// and its spanFragment fallback do not run for them. Each lists the name, the queue, the
// properties with their defaults, and the passes.
std::vector<ShaderDefinition> BuiltIns() {
    std::vector<ShaderDefinition> all;
    all.push_back(
        {"Unlit/Texture",
         RenderQueue::Geometry,
         {MainTex()},
         {Pass([](const Varyings& in, const ShadingContext& c) { return c.mainTexture.Sample(in.uv); },
               BlendMode::Opaque, true, CullMode::Back, PassKind::Texture)}});
    all.push_back(
        {"Unlit/Color",
         RenderQueue::Geometry,
         {ColorProperty()},
         {Pass([](const Varyings&, const ShadingContext& c) { return c.color; }, BlendMode::Opaque, true)}});
    all.push_back(
        {"Unlit/Transparent",
         RenderQueue::Transparent,
         {MainTex()},
         {Pass([](const Varyings& in, const ShadingContext& c) { return c.mainTexture.Sample(in.uv); },
               BlendMode::AlphaBlend, false, CullMode::Back, PassKind::Texture)}});
    // "_Mode" 0 opaque, 2 fade (the material's render state does the blending); "_Metallic",
    // "_Glossiness" and "_BumpMap" are kept for editors and files: the Lambert pass ignores them.
    all.push_back({"Standard",
                   RenderQueue::Geometry,
                   {ColorProperty(),
                    MainTex(),
                    {"_Mode", ShaderPropertyType::Float, {0, 0, 0, 0}},
                    {"_Metallic", ShaderPropertyType::Float, {0, 0, 0, 0}},
                    {"_Glossiness", ShaderPropertyType::Float, {0.5f, 0, 0, 0}},
                    {"_BumpMap", ShaderPropertyType::Texture, {}}},
                   {Pass(
                       Lambert,
                       BlendMode::Opaque, true)}});
    // The Standard look, blended over what is behind and leaving the depth alone: objects that others
    // are seen through.
    all.push_back({"Ostrel/SeeThrough",
                   RenderQueue::Transparent,
                   {ColorProperty(), MainTex()},
                   {Pass(
                       Lambert,
                       BlendMode::AlphaBlend, false)}});
    ShaderPass depthOnly =
        Pass([](const Varyings&, const ShadingContext&) { return Color::clear; }, BlendMode::Opaque, true);
    // With colour writes off, the clear colour returned by the fragment never reaches the picture;
    // the pass leaves only depth.
    depthOnly.colorWrite = false;
    // After the opaque geometry (a camera picture behind it stays visible), before transparent
    // things, which it hides.
    all.push_back({"Custom/DepthMask", RenderQueue::Geometry + 10, {}, {depthOnly}});
    // The overlay quads are drawn with this shader: the vertex colour carries each quad's tint,
    // and with culling off a quad is seen from both sides.
    all.push_back(
        {"Sprites/Default",
         RenderQueue::Transparent,
         {MainTex(), ColorProperty()},
         {Pass([](const Varyings& in,
                  const ShadingContext& c) { return c.mainTexture.Sample(in.uv) * c.color * in.color; },
               BlendMode::AlphaBlend, false, CullMode::Off)}});
    // Lines and other vertex-coloured geometry: blended, both sides, writing depth.
    all.push_back({"Unlit/VertexColor",
                   RenderQueue::Geometry,
                   {ColorProperty()},
                   {Pass([](const Varyings& in, const ShadingContext& c) { return in.color * c.color; },
                         BlendMode::AlphaBlend, true, CullMode::Off)}});
    all.push_back({"Hidden/Blit",
                   RenderQueue::Geometry,
                   {MainTex()},
                   {FullScreenPass([](const Varyings& in,
                                      const ShadingContext& c) { return c.mainTexture.Sample(in.uv); },
                                   PassKind::Texture)}});
    all.push_back({"Hidden/Grayscale",
                   RenderQueue::Geometry,
                   {MainTex()},
                   {FullScreenPass([](const Varyings& in, const ShadingContext& c) {
                       Color s = c.mainTexture.Sample(in.uv);
                       float y = s.grayscale();
                       // The grey level goes to all three channels, while the alpha of the source
                       // is passed on.
                       return Color(y, y, y, s.a);
                   })}});
    return all;
}

struct Registry {
    std::mutex mutex;
    // Held by pointer so that growing the vector moves only the pointers and not the shaders that
    // callers refer to.
    std::vector<std::unique_ptr<Shader>> shaders;

    Registry() {
        for (auto& definition : BuiltIns())
            shaders.push_back(std::make_unique<Shader>(std::move(definition)));
    }
    // The caller must hold the mutex. Names have to match exactly, including case.
    Shader* FindLocked(std::string_view name) {
        for (auto& s : shaders)
            if (s->name() == name) return s.get();
        return nullptr;
    }
};

Registry& TheRegistry() {
    // Built on the first call. The language makes other threads wait until the constructor has
    // finished, so the constructor itself takes no lock.
    static Registry registry;
    return registry;
}

}  // namespace

const Shader* Shader::Find(std::string_view name) {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    return r.FindLocked(name);
}

const Shader* Shader::Register(ShaderDefinition definition) {
    if (definition.name.empty() || definition.passes.empty()) {
        Log::Error("Shader::Register: a shader needs a name and at least one pass ('" + definition.name +
                   "')");
        return nullptr;
    }
    // All passes are checked before the table is touched, so a rejected definition leaves an
    // existing shader of that name as it was.
    for (auto& pass : definition.passes) {
        if (!pass.fragment) {
            Log::Error("Shader::Register: '" + definition.name + "' has a pass without a fragment function");
            return nullptr;
        }
        if (!pass.spanFragment)
            pass.spanFragment = [fragment = pass.fragment](const Varyings* in, int count,
                                                            const ShadingContext& context, Color* out) {
                for (int i = 0; i < count; ++i) out[i] = fragment(in[i], context);
            };
    }
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    if (Shader* existing = r.FindLocked(definition.name)) {
        // The object is kept and only its contents change, so those who hold the shader see the
        // new definition. Pointers into the old one, such as a result of FindProperty, end here.
        existing->definition_ = std::move(definition);
        return existing;
    }
    r.shaders.push_back(std::make_unique<Shader>(std::move(definition)));
    return r.shaders.back().get();
}

// The result points into the definition and is valid until the shader is registered anew; null
// means that no property has this name.
const ShaderProperty* Shader::FindProperty(std::string_view name) const {
    for (const auto& p : definition_.properties)
        if (p.name == name) return &p;
    return nullptr;
}

Color LambertLight(const Vector3& normal, const ShadingContext& context) {
    Vector3 n = normal.normalized();
    Color sum = context.ambient;
    for (int i = 0; i < context.lightCount; ++i) {
        const auto& light = context.lights[static_cast<size_t>(i)];
        // The light's direction points away from its source, hence the minus: light going (0, -1,
        // 0) onto a normal of (0, 1, 0) gives k = 1, and at 60 degrees from the normal 0.5.
        // Surfaces facing away get a negative k and add nothing. The sum is not capped here, so
        // several lights can take it above 1.
        float k = -Vector3::Dot(n, light.direction);
        if (k > 0) sum = sum + light.color * k;
    }
    // The additions above also summed the alphas of the ambient and light colours, which mean
    // nothing here.
    sum.a = 1;
    return sum;
}

}  // namespace engine
