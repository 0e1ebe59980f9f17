#pragma once
// Paints a makeup layer stack into five face maps (colour, opacity, glow, normal, gloss) by
// stamping each option's stencil images, tinted with the layer's colours, between two work sets of
// render textures. The stack is kept as three parts: the layers below the current one and those
// above it, each flattened into a set of its own, and the current layer's images; recolouring the
// current layer then re-stamps three pieces.
//
// Maps are RGBA32 render textures of one side (`makeupTextureSize`); one-channel maps hold their
// value in red (see makeup_shaders.h).

#include <array>
#include <filesystem>
#include <functional>
#include <vector>

#include "avatars/builder/makeup_layers.h"
#include "engine/core/object.h"

namespace engine {
class Material;
class RenderTexture;
class Texture;
}  // namespace engine

namespace Velmorant::Avatars {

class MakeupSettingsManager;

// A set's maps, in the order previews answer them.
enum MakeupMap { kMakeupColour = 0, kMakeupOpacity, kMakeupGlow, kMakeupNormal, kMakeupGloss };
inline constexpr int kMakeupMapCount = 5;
using MakeupTextureSet = std::array<engine::Ref<engine::RenderTexture>, kMakeupMapCount>;

// An option's images by kind, at most four each; an empty place (null) is a file that vanished or
// does not decode, and stamps nothing.
struct LayerImages {
    static constexpr int kMostPerKind = 4;
    std::vector<engine::Ref<engine::Texture>> baseColor, emissive, normal, metallic;

    bool empty() const { return baseColor.empty(); }
    void Destroy();
};

// The images of the option folder: by lower-case file stem containing "base_color", "emissive",
// "normal" or "metallic"; per kind the listing by file name is reversed and its first four decoded
// (at most 4096 a side). A missing folder gives empty lists. The caller owns the textures.
LayerImages LoadLayerTexture(const std::filesystem::path& optionFolder);

// The stamping materials, one of each (the colour one is copied per render).
struct MakeupMaterials {
    engine::Ref<engine::Material> diffuseCombineMaterial, normalCombineMaterial, metallicCombineMaterial,
        alphaComposer, alphaMaskComposer, emissiveMaskComposer, simpleBlitMaterial;

    // Registers the passes when needed and makes the materials.
    static MakeupMaterials Create();
    void Destroy();
};

class MakeupRenderer {
public:
    // Called with the current layer and its images when a full redraw reaches it.
    using CurrentLayerLoaded = std::function<void(const MakeupLayer&, const LayerImages&)>;

    explicit MakeupRenderer(int side);
    ~MakeupRenderer();
    MakeupRenderer(const MakeupRenderer&) = delete;
    MakeupRenderer& operator=(const MakeupRenderer&) = delete;

    // Stamps each base-colour image in turn (with the glow, normal and gloss image of the same
    // place) from work set 1 - side into work set `side`, switching sides after each. `mask`, when
    // given, is the opacity stencil; `parameters` null stamps white at full strength. `skip` makes
    // the first stamp ignore the picture below and is cleared by the first real stamp. Answers the
    // side that would be written next: the finished picture is in work set 1 - answer.
    int RenderLayerTexturesToTmp(LayerImages& images, engine::Texture* mask,
                                 const MakeupLayerParameters* parameters, engine::Material& colourMaterial,
                                 int side, bool& skip, bool destroyImages);

    // The full redraw after a stack change: reloads every layer's images from `makeupFolder`,
    // flattens the layers below and above the current one into their sets, keeps the current
    // layer's images and recomposes.
    void PrepareTextures(const LayerManager& stack, const std::filesystem::path& makeupFolder,
                         const CurrentLayerLoaded& onCurrentLayer);
    // The recompose: below set, current layer's images, above set into the result.
    void UpdateTextures(const LayerManager& stack);
    // One option alone with its settings' defaults; the answer is a work set, overwritten by the
    // next render.
    const MakeupTextureSet& GetPreview(MakeupLayerType type, int64_t id, const MakeupSettingsManager& settings,
                                       const std::filesystem::path& makeupFolder);
    // Drops the current layer's images (an emptied stack).
    void ForgetCurrentImages() { currentImages_.Destroy(); }

    const MakeupTextureSet& result() const { return result_; }
    const MakeupTextureSet& below() const { return below_; }
    const MakeupTextureSet& above() const { return above_; }
    const LayerImages& currentImages() const { return currentImages_; }
    int side() const { return side_; }

private:
    MakeupTextureSet MakeSet() const;
    static void ClearSet(const MakeupTextureSet& set);
    void CopySet(const MakeupTextureSet& from, const MakeupTextureSet& to) const;
    void Stamp(int image, const LayerImages& images, engine::Texture* mask, const MakeupLayerParameters* parameters,
               engine::Material& colour, const MakeupTextureSet& source, const MakeupTextureSet& target, bool skip);

    int side_;
    MakeupMaterials materials_;
    std::array<MakeupTextureSet, 2> work_;
    MakeupTextureSet below_, above_, result_;
    LayerImages currentImages_;
};

}  // namespace Velmorant::Avatars
