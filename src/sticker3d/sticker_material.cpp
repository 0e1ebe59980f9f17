/*
 * Each setter stores its value and then writes it to the renderer's material, so edits made
 * without a renderer stay in the object. The material is reached through a path below the model
 * root, which lets SetMaterialSettings link the same settings object to a newly loaded root.
 * Textures are held as record ids, and TextureWithId and IdOf translate between ids and engine
 * textures through the shared list. Lit and flat shading use different shaders, and the fade
 * blending is applied only while lit.
 */
#include "sticker3d/sticker_material.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/gfx/shader.h"

namespace Sticker3D {
namespace {

const engine::Shader* ShaderNamed(bool lit) { return engine::Shader::Find(lit ? StickerMaterial::kLit : StickerMaterial::kFlat); }

}  // namespace

// Names are gathered from the object upwards and joined in reverse: a "c" under "b" under the root
// gives {c, b} and then "b/c". The root's own name is left out, so the path still fits after the
// root is renamed.
std::string StickerMaterial::PathBelow(const engine::GameObject& object, const engine::GameObject& root) {
    std::vector<std::string> names;
    for (const engine::Transform* t = &object.transform(); t && t != &root.transform(); t = t->parent())
        names.push_back(t->gameObject().name());
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + *it;
    return path;
}

// The counterpart of PathBelow: an empty path means the root itself and is answered without a
// search.
engine::Renderer* StickerMaterial::FindBelow(engine::GameObject& root, const std::string& path) {
    if (path.empty()) return root.GetComponent<engine::Renderer>();
    engine::Transform* found = root.transform().Find(path);
    return found ? found->gameObject().GetComponent<engine::Renderer>() : nullptr;
}

StickerMaterial::StickerMaterial(engine::Renderer& renderer, engine::GameObject& root,
                                 std::shared_ptr<StickerTextureList> textures)
    : parent_(&root), textures_(textures ? std::move(textures) : std::make_shared<StickerTextureList>()) {
    objectPath_ = PathBelow(renderer.gameObject(), root);
    // The renderer comes from the path and not from the argument, by the same lookup that
    // SetMaterialSettings repeats under another root.
    renderer_ = FindBelow(root, objectPath_);
    engine::Material* material = Live();
    // Without a material the fields keep their defaults: lit, transparent and white.
    if (!material) return;
    // Only kFlat counts as flat; a material with another shader, or with none, is treated as lit.
    shading_ = !material->shader() || material->shader()->name() != kFlat;
    color_ = material->color();
    if (material->mainTexture()) baseTextureId_ = IdOf(material->mainTexture());
    if (!shading_) {
        material->SetShader(ShaderNamed(false));
        return;
    }
    // Mode 2 is the fade that ApplyMode writes. Other modes count as opaque and are set to 0, so a
    // material with mode 3 is left with 0.
    transparent_ = material->GetFloat("_Mode") == 2;
    if (!transparent_) material->SetFloat("_Mode", 0);
    if (auto* bump = material->GetTexture("_BumpMap")) normalTextureId_ = IdOf(bump);
    metallic_ = material->GetFloat("_Metallic");
    smoothness_ = material->GetFloat("_Glossiness");
}

engine::Material* StickerMaterial::Live() const { return renderer_ ? renderer_->material() : nullptr; }

// May decode a record's text on its first use. An empty or unknown id gives null, which makes the
// setters clear the texture slot while the id stays stored.
engine::Texture2D* StickerMaterial::TextureWithId(const std::string& id) const {
    if (id.empty()) return nullptr;
    for (const auto& record : *textures_)
        if (record && record->id == id) return record->Texture();
    return nullptr;
}

// Compares by pointer, decoding the visited records if needed. The texture must not be null, since
// null would match the first record that has no picture.
std::string StickerMaterial::IdOf(const engine::Texture* texture) const {
    for (const auto& record : *textures_)
        if (record && record->Texture() == texture) return record->id;
    return {};
}

void StickerMaterial::Shading(bool value) {
    shading_ = value;
    engine::Material* material = Live();
    if (!material) return;
    material->SetShader(ShaderNamed(value));
    // Flat shading drops the blending and the queue but leaves transparent_ alone, so turning lit
    // back on brings the fade back.
    if (!value) {
        material->ClearRenderState();
        material->SetRenderQueue(-1);
        return;
    }
    ApplyMode();  // the blending follows "_Mode" back on
    Metallic(material->GetFloat("_Metallic"));
    Smoothness(material->GetFloat("_Glossiness"));
}

void StickerMaterial::Transparent(bool value) {
    transparent_ = value;
    // While flat the choice is only remembered; Shading(true) applies it later.
    if (shading_) ApplyMode();
}

// Fade: alpha blended, no depth write, drawn with the transparent things.
void StickerMaterial::ApplyMode() {
    engine::Material* material = Live();
    if (!material) return;
    // The mode value, the render state and the queue must change together: the constructor reads
    // transparency back from "_Mode", while the drawing follows the other two.
    material->SetFloat("_Mode", transparent_ ? 2 : 0);
    if (transparent_) {
        material->SetRenderState({engine::BlendMode::AlphaBlend, false, engine::CullMode::Back});
        material->SetRenderQueue(engine::RenderQueue::Transparent);
    } else {
        material->ClearRenderState();
        material->SetRenderQueue(-1);
    }
}

void StickerMaterial::BaseTextureId(const std::string& value) {
    baseTextureId_ = value;
    if (auto* material = Live()) material->SetMainTexture(TextureWithId(value));
}

void StickerMaterial::NormalTextureId(const std::string& value) {
    normalTextureId_ = value;
    if (auto* material = Live()) material->SetTexture("_BumpMap", TextureWithId(value));
}

void StickerMaterial::Color(const engine::Color& value) {
    // One bad channel rejects the whole colour. The test comes before the clamp because std::clamp
    // lets NaN through.
    if (!std::isfinite(value.r) || !std::isfinite(value.g) || !std::isfinite(value.b) || !std::isfinite(value.a))
        return;
    color_ = {std::clamp(value.r, 0.f, 1.f), std::clamp(value.g, 0.f, 1.f), std::clamp(value.b, 0.f, 1.f),
              std::clamp(value.a, 0.f, 1.f)};
    if (auto* material = Live()) material->SetColor(color_);
}

void StickerMaterial::Metallic(float value) {
    // Unlike the colour channels, the value is not clamped.
    if (!std::isfinite(value)) return;
    metallic_ = value;
    if (auto* material = Live(); material && shading_) material->SetFloat("_Metallic", value);
}

void StickerMaterial::Smoothness(float value) {
    if (!std::isfinite(value)) return;
    smoothness_ = value;
    if (auto* material = Live(); material && shading_) material->SetFloat("_Glossiness", value);
}

bool StickerMaterial::SetMaterialSettings(engine::GameObject& root, std::shared_ptr<StickerTextureList> textures) {
    parent_ = &root;
    textures_ = textures ? std::move(textures) : std::make_shared<StickerTextureList>();
    renderer_ = FindBelow(root, objectPath_);
    // On failure nothing is applied, but the new root and texture list stay linked.
    if (!renderer_ || !Live()) return false;
    // Shading goes first because it selects the shader and resets the render state that
    // Transparent then sets.
    Shading(shading_);
    Transparent(transparent_);
    BaseTextureId(baseTextureId_);
    NormalTextureId(normalTextureId_);
    Color(color_);
    Metallic(metallic_);
    Smoothness(smoothness_);
    return true;
}

// "body/head" gives "head"; a path without a slash is returned whole, so the root gives an empty
// name.
std::string StickerMaterial::GetName() const {
    const auto slash = objectPath_.rfind('/');
    return slash == std::string::npos ? objectPath_ : objectPath_.substr(slash + 1);
}

}  // namespace Sticker3D
