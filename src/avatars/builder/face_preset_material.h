#pragma once
// The face material of a preset: a copy of the builder's preset material carrying the preset's
// texture set. A new look is put on only once its textures are in; then the old material and
// textures are released, so a failed set keeps the look the face had.

#include <cstdint>
#include <functional>
#include <string>

#include "avatars/builder/texture_loader.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/gfx/material.h"

namespace engine {
class Material;
}

namespace Velmorant::Avatars {

class FacePresetMaterial {
public:
    FacePresetMaterial() = default;
    FacePresetMaterial(const FacePresetMaterial&) = delete;
    FacePresetMaterial& operator=(const FacePresetMaterial&) = delete;
    ~FacePresetMaterial() { ClearMaterial(); }

    // The set's textures by name, then a copy of `preset` with "_Diffuse", "_Normal", "_Specular"
    // and "_AO"; true when it was made and handed to `apply` (the head's face material). `stillWanted`
    // is asked after the textures came: false (the head went, or a newer choice was made) destroys
    // them and changes nothing.
    engine::Task<bool> GenereateMaterial(std::string setName, bool isMorph, engine::Ref<engine::Material> preset,
                                         std::function<bool()> stillWanted,
                                         std::function<void(engine::Material*)> apply);
    // Destroys the material and its textures.
    void ClearMaterial();

    engine::Material* currentFaceMat() const { return material_.get(); }
    const PresetTextures& currentPresetTextures() const { return textures_; }

private:
    engine::Ref<engine::Material> material_;
    PresetTextures textures_{};
};

}  // namespace Velmorant::Avatars
