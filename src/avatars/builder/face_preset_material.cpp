/*
 * Builds a preset's face material from a texture set loaded asynchronously and owns both until
 * they are replaced or cleared. The new material is completed and handed over before the old one
 * is destroyed, and every early exit leaves the current look in place.
 */
#include "avatars/builder/face_preset_material.h"

#include "engine/core/asset.h"
#include "engine/gfx/material.h"
#include "engine/gfx/texture2d.h"

namespace Velmorant::Avatars {

namespace {
void DestroyAll(const PresetTextures& textures) {
    for (engine::Texture2D* t : textures)
        if (t) engine::Object::Destroy(t);
}
}  // namespace

void FacePresetMaterial::ClearMaterial() {
    // The members are reset after the destruction, so a second call, or the destructor after a
    // clear, finds nothing to destroy.
    DestroyAll(textures_);
    textures_ = {};
    if (material_) engine::Object::Destroy(material_.get());
    material_ = nullptr;
}

engine::Task<bool> FacePresetMaterial::GenereateMaterial(std::string setName, bool isMorph,
                                                         engine::Ref<engine::Material> preset,
                                                         std::function<bool()> stillWanted,
                                                         std::function<void(engine::Material*)> apply) {
    std::optional<PresetTextures> textures = co_await TextureLoader::GetFacePresetTextures(setName, isMorph);
    if (!textures) co_return false;
    // The wait may have outlasted the request or the source material, so both are checked again.
    // The loaded textures have no other owner yet and must be destroyed here.
    if ((stillWanted && !stillWanted()) || !preset) {
        DestroyAll(*textures);
        co_return false;
    }
    auto& material = engine::AssetStore::Create<engine::Material>(*preset);
    material.SetName(preset->name() + " " + setName);
    material.SetTexture("_Diffuse", (*textures)[0]);
    material.SetTexture("_Normal", (*textures)[1]);
    material.SetTexture("_Specular", (*textures)[2]);
    material.SetTexture("_AO", (*textures)[3]);
    if (apply) apply(&material);
    // Clearing comes after `apply`, so the old material is destroyed once its replacement is
    // handed over, and before the assignments below, or it would destroy the new material and
    // textures.
    ClearMaterial();
    material_ = &material;
    textures_ = *textures;
    co_return true;
}

}  // namespace Velmorant::Avatars
