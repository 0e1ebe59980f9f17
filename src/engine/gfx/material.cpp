/*
 * Keeps a shader pointer and named values in one map per kind, and works out which passes and
 * queue apply. Construction and SetShader fill the maps from the shader's declared properties, and
 * the getters read only the maps. A render state override is applied to a private copy of the
 * shader's passes, which has to be rebuilt whenever the shader or the override changes.
 */
#include "engine/gfx/material.h"

#include "engine/core/log.h"

namespace engine {

Material::Material(const Shader* shader) : shader_(shader) { AddDefaults(shader); }

Material::Material(std::string_view shaderName) : Material(Shader::Find(shaderName)) {
    if (!shader_) Log::Error("Material: no shader named '" + std::string(shaderName) + "'");
}

Material::Material(const Material& other)
    : Asset(other),
      shader_(other.shader_),
      renderQueue_(other.renderQueue_),
      renderState_(other.renderState_),
      overriddenPasses_(other.overriddenPasses_),
      floats_(other.floats_),
      vectors_(other.vectors_),
      vectorArrays_(other.vectorArrays_),
      textures_(other.textures_) {}

// try_emplace leaves an existing entry alone, which is how SetShader keeps values already set. A
// null shader adds nothing.
void Material::AddDefaults(const Shader* shader) {
    if (!shader) return;
    for (const auto& p : shader->properties()) {
        switch (p.type) {
            case ShaderPropertyType::Float:
                floats_.try_emplace(p.name, p.defaultValue.x);
                break;
            case ShaderPropertyType::Vector:
                vectors_.try_emplace(p.name, p.defaultValue);
                break;
            case ShaderPropertyType::Texture:
                // Stores an empty handle, so GetTexture gives null until a texture is set.
                textures_.try_emplace(p.name);
                break;
        }
    }
}

void Material::SetShader(const Shader* shader) {
    // The pointer must change first, since RebuildPasses copies the passes from shader_.
    shader_ = shader;
    AddDefaults(shader);
    RebuildPasses();
}

void Material::SetRenderState(const RenderState& state) {
    renderState_ = state;
    RebuildPasses();
}

void Material::ClearRenderState() {
    renderState_.reset();
    overriddenPasses_.clear();
}

// Copies the shader's passes and replaces blend, depth write and culling; the other pass settings,
// such as zTest, stay as the shader has them. Without an override or a shader the list is left
// empty and passes() does not use it.
void Material::RebuildPasses() {
    overriddenPasses_.clear();
    if (!renderState_ || !shader_) return;
    overriddenPasses_ = shader_->passes();
    for (ShaderPass& pass : overriddenPasses_) {
        pass.blend = renderState_->blend;
        pass.zWrite = renderState_->zWrite;
        pass.cull = renderState_->cull;
    }
}

const std::vector<ShaderPass>& Material::passes() const {
    // Static, so the returned reference stays valid for a material without a shader.
    static const std::vector<ShaderPass> kNone;
    if (renderState_ && shader_) return overriddenPasses_;
    return shader_ ? shader_->passes() : kNone;
}

int Material::renderQueue() const {
    if (renderQueue_ >= 0) return renderQueue_;
    return shader_ ? shader_->renderQueue() : RenderQueue::Geometry;
}

// Returns a pointer into the map, or null when the name is absent. The maps compare with
// std::less<>, so a string_view is looked up without building a std::string.
template <class Map>
auto Material::Lookup(const Map& map, std::string_view name) -> const typename Map::mapped_type* {
    auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
}

bool Material::HasProperty(std::string_view name) const {
    if (shader_ && shader_->FindProperty(name)) return true;
    return Lookup(floats_, name) || Lookup(vectors_, name) || Lookup(vectorArrays_, name) || Lookup(textures_, name);
}

float Material::GetFloat(std::string_view name) const {
    auto* v = Lookup(floats_, name);
    return v ? *v : 0.0f;
}

Vector4 Material::GetVector(std::string_view name) const {
    auto* v = Lookup(vectors_, name);
    return v ? *v : Vector4();
}

std::span<const Vector4> Material::GetVectorArray(std::string_view name) const {
    auto* v = Lookup(vectorArrays_, name);
    return v ? std::span<const Vector4>(*v) : std::span<const Vector4>();
}

Texture* Material::GetTexture(std::string_view name) const {
    auto* v = Lookup(textures_, name);
    return v ? v->get() : nullptr;
}

}  // namespace engine
