#pragma once
// The editable settings of one renderer's material in the 3D-sticker scene: lit or flat shading,
// fade transparency, metallic, smoothness, colour and the base and normal textures, applied to
// the renderer's own material instance. The renderer is found by its path below the model root
// and cached; without it a value is only stored. Nothing stores these settings: the edits last
// as long as the scene.

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/gfx/renderer.h"
#include "engine/math/color.h"
#include "sticker3d/sticker_texture.h"

namespace Sticker3D {

class StickerMaterial {
public:
    static constexpr const char* kLit = "Standard";
    static constexpr const char* kFlat = "Unlit/Color";

    // Reads the material's present state; an absent texture list counts as empty.
    StickerMaterial(engine::Renderer& renderer, engine::GameObject& root, std::shared_ptr<StickerTextureList> textures);

    const std::string& objectPath() const { return objectPath_; }
    bool Shading() const { return shading_; }
    bool Transparent() const { return transparent_; }
    const std::string& BaseTextureId() const { return baseTextureId_; }
    const std::string& NormalTextureId() const { return normalTextureId_; }
    const engine::Color& Color() const { return color_; }
    float Metallic() const { return metallic_; }
    float Smoothness() const { return smoothness_; }

    void Shading(bool value);
    void Transparent(bool value);
    void BaseTextureId(const std::string& value);
    void NormalTextureId(const std::string& value);
    // Clamped to 0..1 per channel; non-finite values are ignored.
    void Color(const engine::Color& value);
    // Non-finite values are ignored.
    void Metallic(float value);
    void Smoothness(float value);

    // Links a new root and texture list and applies all seven settings; false when the renderer
    // or its material cannot be found.
    bool SetMaterialSettings(engine::GameObject& root, std::shared_ptr<StickerTextureList> textures);
    // The last part of the path.
    std::string GetName() const;
    engine::Renderer* renderer() const { return renderer_.get(); }
    StickerTextureList& textures() const { return *textures_; }

    // The path of `object` below `root` ("" for the root itself); a relative path resolved under
    // `root` only.
    static std::string PathBelow(const engine::GameObject& object, const engine::GameObject& root);
    static engine::Renderer* FindBelow(engine::GameObject& root, const std::string& path);

private:
    engine::Material* Live() const;
    engine::Texture2D* TextureWithId(const std::string& id) const;
    std::string IdOf(const engine::Texture* texture) const;
    void ApplyMode();

    std::string objectPath_;
    bool shading_ = true;
    bool transparent_ = true;
    std::string baseTextureId_, normalTextureId_;
    engine::Color color_ = engine::Color::white;
    float metallic_ = 0, smoothness_ = 0;
    engine::Ref<engine::GameObject> parent_;
    engine::Ref<engine::Renderer> renderer_;
    std::shared_ptr<StickerTextureList> textures_;
};

}  // namespace Sticker3D
