#pragma once
// A material: a shader plus named property values. Floats and ints share one store (ints are
// kept as floats), colours and vectors share another, vector arrays a third (a fragment reads
// them through its context's material), textures are weak handles. A new material
// starts from its shader's declared defaults; a property read that was never set nor declared
// gives 0, clear, or none.

#include <map>
#include <optional>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/object.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/texture.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {

// The parts of a pass's render state a material may override.
struct RenderState {
    BlendMode blend = BlendMode::Opaque;
    bool zWrite = true;
    CullMode cull = CullMode::Back;
};

class Material : public Asset {
public:
    explicit Material(const Shader* shader);
    // Looks the shader up by name; an unknown name is logged and leaves the material without one
    // (it draws nothing).
    explicit Material(std::string_view shaderName);
    // A new material with the same shader and values.
    Material(const Material& other);

    const Shader* shader() const { return shader_; }
    // Keeps the values already set and adds the new shader's defaults for the others.
    void SetShader(const Shader* shader);

    // The explicit queue, or the shader's when none was set (-1).
    int renderQueue() const;
    void SetRenderQueue(int queue) { renderQueue_ = queue; }

    // Overrides blending, depth write and culling of every pass of the shader until cleared.
    void SetRenderState(const RenderState& state);
    void ClearRenderState();
    const std::optional<RenderState>& renderState() const { return renderState_; }
    // The passes the renderer draws: the shader's, with the override applied. They stay valid
    // until the shader or the override changes.
    const std::vector<ShaderPass>& passes() const;

    // Declared by the shader or set on this material.
    bool HasProperty(std::string_view name) const;

    void SetFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
    float GetFloat(std::string_view name) const;
    void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
    int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
    void SetColor(std::string_view name, const Color& value) { vectors_[std::string(name)] = Vector4(value); }
    Color GetColor(std::string_view name) const { return Color(GetVector(name)); }
    void SetVector(std::string_view name, const Vector4& value) { vectors_[std::string(name)] = value; }
    Vector4 GetVector(std::string_view name) const;
    void SetVectorArray(std::string_view name, std::span<const Vector4> values) {
        vectorArrays_[std::string(name)].assign(values.begin(), values.end());
    }
    // Empty when never set.
    std::span<const Vector4> GetVectorArray(std::string_view name) const;
    void SetTexture(std::string_view name, Texture* texture) {
        textures_[std::string(name)] = Ref<Texture>(texture);
    }
    Texture* GetTexture(std::string_view name) const;
    // Every texture bound to a texture property, in property-name order.
    std::vector<Texture*> GetTextures() const {
        std::vector<Texture*> out;
        for (const auto& [name, ref] : textures_)
            if (ref) out.push_back(ref.get());
        return out;
    }

    // The texture properties that hold a texture, in name order.
    std::vector<std::string> GetTexturePropertyNames() const {
        std::vector<std::string> out;
        for (const auto& [name, ref] : textures_)
            if (ref) out.push_back(name);
        return out;
    }

    // "_Color" and "_MainTex".
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& value) { SetColor("_Color", value); }
    Texture* mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(Texture* texture) { SetTexture("_MainTex", texture); }

private:
    void AddDefaults(const Shader* shader);
    template <class Map>
    static auto Lookup(const Map& map, std::string_view name) -> const typename Map::mapped_type*;

    void RebuildPasses();

    const Shader* shader_ = nullptr;
    int renderQueue_ = -1;
    std::optional<RenderState> renderState_;
    std::vector<ShaderPass> overriddenPasses_;  // filled while renderState_ is set
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Vector4, std::less<>> vectors_;
    std::map<std::string, std::vector<Vector4>, std::less<>> vectorArrays_;
    std::map<std::string, Ref<Texture>, std::less<>> textures_;
};

}  // namespace engine
