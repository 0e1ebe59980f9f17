/*
 * Composes a makeup stack into five maps by stamping images between two work sets, each stamp
 * reading the set the last one wrote. PrepareTextures does the costly part: it loads the images of
 * each layer, flattens those below and above the current one into below_ and above_, and keeps the
 * current layer's images. UpdateTextures then builds result_ from these three parts alone, so it
 * needs a PrepareTextures run after a change of the stack or of the current layer. GetPreview
 * borrows the same work sets. Textures and materials are destroyed by hand, since dropping a Ref
 * is not relied on to do so.
 */
#include "avatars/builder/makeup_renderer.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

#include "avatars/builder/makeup_settings.h"
#include "avatars/builder/makeup_shaders.h"
#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/texture2d.h"

namespace Velmorant::Avatars {

namespace fs = std::filesystem;

namespace {
// Upper limit in pixels handed to LoadImage for either side of a picture.
constexpr int kMostImageSide = 4096;

// Answers null after a logged warning when the file cannot be read or decoded, so one bad image
// costs a single stamp and not the whole redraw.
engine::Texture* Decode(const fs::path& file) {
    std::string error;
    auto bytes = engine::files::ReadFile(file, &error);
    if (!bytes) {
        engine::Log::Warning("makeup: " + error);
        return nullptr;
    }
    // The 1 by 1 size is only a placeholder for LoadImage to fill; on failure the texture has to
    // be destroyed here because no caller ever sees it.
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(1, 1);
    if (!texture.LoadImage(*bytes, kMostImageSide)) {
        engine::Log::Warning("makeup: '" + file.string() + "' is not a picture");
        engine::Object::DestroyImmediate(&texture);
        return nullptr;
    }
    texture.wrapMode = engine::TextureWrapMode::Clamp;
    return &texture;
}

// Skips the empty places that failed decodes leave in a list, and empties the list so that a
// second call does nothing.
void DestroyAll(std::vector<engine::Ref<engine::Texture>>& textures) {
    for (auto& texture : textures)
        if (texture) engine::Object::DestroyImmediate(texture.get());
    textures.clear();
}

// Null stands both for a list shorter than the base colours and for an empty place; Stamp treats
// the two alike. i must not be negative.
engine::Texture* At(const std::vector<engine::Ref<engine::Texture>>& list, int i) {
    return i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)].get() : nullptr;
}

engine::Material& MakeMaterial(const char* shader) {
    return engine::AssetStore::Create<engine::Material>(engine::Shader::Find(shader));
}
}  // namespace

void LayerImages::Destroy() {
    DestroyAll(baseColor);
    DestroyAll(emissive);
    DestroyAll(normal);
    DestroyAll(metallic);
}

// Places are counted from the last file name down. With base_color_1 to base_color_3, place 0 is
// base_color_3 and place 2 is base_color_1, so the lowest name is stamped last and ends on top.
LayerImages LoadLayerTexture(const fs::path& optionFolder) {
    LayerImages images;
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(optionFolder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // Directory order is unspecified, and the place of an image decides its colour and its
    // stacking, so the names are sorted. The comparison is by text: "base_color_10" comes before
    // "base_color_2".
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
    struct Kind {
        const char* word;
        std::vector<engine::Ref<engine::Texture>>* list;
    };
    const Kind kinds[] = {{"base_color", &images.baseColor},
                          {"emissive", &images.emissive},
                          {"normal", &images.normal},
                          {"metallic", &images.metallic}};
    for (const Kind& kind : kinds) {
        std::vector<const fs::path*> ofKind;
        for (const fs::path& file : files) {
            std::string stem = file.stem().string();
            for (char& c : stem) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // The word may stand anywhere in the stem, and a file whose stem holds two of the
            // words lands in both lists.
            if (stem.find(kind.word) != std::string::npos) ofKind.push_back(&file);
        }
        std::reverse(ofKind.begin(), ofKind.end());
        // The cut comes after the reversal, so it drops the lowest names: of five files a to e,
        // the places become e, d, c, b.
        if (ofKind.size() > LayerImages::kMostPerKind) ofKind.resize(LayerImages::kMostPerKind);
        // A failed decode is stored as null and not left out; otherwise later images would move
        // down a place and take another image's colour, glow, normal and gloss.
        for (const fs::path* file : ofKind) kind.list->emplace_back(Decode(*file));
    }
    return images;
}

MakeupMaterials MakeupMaterials::Create() {
    // The simple blit is the last shader RegisterMakeupShaders registers, so finding it means the
    // others are there too and are not registered twice.
    if (!engine::Shader::Find(kMakeupSimpleBlit)) RegisterMakeupShaders();
    // Filled by position: the order here has to match the field order of MakeupMaterials.
    return {&MakeMaterial(kMakeupDiffuseCombine),      &MakeMaterial(kMakeupNormalCombine),
            &MakeMaterial(kMakeupMetallicCombine),     &MakeMaterial(kMakeupAlphaComposer),
            &MakeMaterial(kMakeupAlphaMaskComposer),   &MakeMaterial(kMakeupEmissiveMaskComposer),
            &MakeMaterial(kMakeupSimpleBlit)};
}

void MakeupMaterials::Destroy() {
    for (auto* m : {&diffuseCombineMaterial, &normalCombineMaterial, &metallicCombineMaterial, &alphaComposer,
                    &alphaMaskComposer, &emissiveMaskComposer, &simpleBlitMaterial}) {
        if (*m) engine::Object::DestroyImmediate(m->get());
        m->reset();
    }
}

// A side below 1 becomes 1. side_ is declared before the texture sets and is already set when
// MakeSet reads it.
MakeupRenderer::MakeupRenderer(int side) : side_(std::max(side, 1)), materials_(MakeupMaterials::Create()) {
    work_ = {MakeSet(), MakeSet()};
    below_ = MakeSet();
    above_ = MakeSet();
    result_ = MakeSet();
}

MakeupRenderer::~MakeupRenderer() {
    currentImages_.Destroy();
    for (MakeupTextureSet* set : {&work_[0], &work_[1], &below_, &above_, &result_})
        for (auto& texture : *set)
            if (texture) engine::Object::DestroyImmediate(texture.get());
    materials_.Destroy();
}

// Makes one texture per map, all of the same side, so that any set can be copied onto any other;
// the destructor destroys them.
MakeupTextureSet MakeupRenderer::MakeSet() const {
    MakeupTextureSet set;
    for (auto& texture : set) {
        auto& made = engine::AssetStore::Create<engine::RenderTexture>(side_, side_, 0);
        made.wrapMode = engine::TextureWrapMode::Clamp;
        made.Create();
        texture = &made;
    }
    return set;
}

void MakeupRenderer::ClearSet(const MakeupTextureSet& set) {
    for (const auto& texture : set)
        if (texture) texture->Clear(false, true, engine::Color::clear);
}

void MakeupRenderer::CopySet(const MakeupTextureSet& from, const MakeupTextureSet& to) const {
    for (int k = 0; k < kMakeupMapCount; ++k)
        engine::Graphics::Blit(*from[k], *to[k], materials_.simpleBlitMaterial.get());
}

// Draws image i over the picture in S and writes the outcome to T, leaving S untouched. S and T
// must be different sets, because the colour pass still reads the old opacity from S after the new
// one has been written to T.
void MakeupRenderer::Stamp(int i, const LayerImages& images, engine::Texture* mask,
                           const MakeupLayerParameters* parameters, engine::Material& colour,
                           const MakeupTextureSet& S, const MakeupTextureSet& T, bool skip) {
    const int skipFlag = skip ? 1 : 0;
    const int count = static_cast<int>(images.baseColor.size());
    engine::Texture* stamp = images.baseColor[static_cast<size_t>(i)].get();
    // Colours run opposite to places: with three images, place 0 takes colors[2] and place 2, the
    // top one, takes colors[0]. An image without a colour in the list stays white.
    const int colourIndex = count - 1 - i;
    engine::Color tint = engine::Color::white;
    if (parameters && colourIndex < static_cast<int>(parameters->colors.size()))
        tint = parameters->colors[static_cast<size_t>(colourIndex)];

    colour.SetInt("_skipMainTexture", skipFlag);
    colour.SetTexture("_stampTexture", stamp);
    // Without a mask the stamp's own alpha is the cover. A flattened set needs the mask, because
    // the colour pass writes alpha 1 everywhere and its cover survives only in the opacity map.
    colour.SetInt("_basedOnAlpha", mask ? 0 : 1);
    // Set even when null: the material is reused from stamp to stamp and would otherwise keep the
    // previous mask. The same holds for the other properties set here.
    colour.SetTexture("_alphaMask", mask);
    colour.SetColor("_stampColor", tint);

    engine::Material& opacity = mask ? *materials_.alphaMaskComposer : *materials_.alphaComposer;
    opacity.SetInt("_skipMainTexture", skipFlag);
    opacity.SetTexture("_stampTexture", mask ? mask : stamp);
    // The layer's alpha scales each image by itself, so overlaps add up: two fully covering images
    // at alpha 0.5 give 0.5 and then 0.5 + 0.5 * 0.5 = 0.75.
    opacity.SetFloat("_alphaMulti", parameters ? parameters->alpha : 1);
    engine::Graphics::Blit(*S[kMakeupOpacity], *T[kMakeupOpacity], &opacity);

    // The opacity before this stamp, which tells the colour pass how much the colour below weighs.
    colour.SetTexture("_mainAlpha", S[kMakeupOpacity].get());
    colour.SetInt("_hasOriginalAlphaMask", 1);
    engine::Graphics::Blit(*S[kMakeupColour], *T[kMakeupColour], &colour);

    // A kind without an image at this place keeps the picture below (nothing when skipped).
    auto keep = [&](MakeupMap map) {
        if (!skip) engine::Graphics::Blit(*S[map], *T[map], materials_.simpleBlitMaterial.get());
    };
    if (engine::Texture* glow = At(images.emissive, i)) {
        engine::Material& m = *materials_.emissiveMaskComposer;
        m.SetInt("_skipMainTexture", skipFlag);
        m.SetTexture("_stampTexture", glow);
        m.SetTexture("_alphaMask", mask);
        m.SetTexture("_mainAlpha", S[kMakeupOpacity].get());
        m.SetInt("_hasOriginalAlphaMask", 1);
        // Null parameters mean a flattened set, whose glow was already scaled when its layers were
        // stamped; a factor of 1 keeps it from being scaled twice. Gloss and alpha follow the same
        // rule.
        m.SetFloat("_emissiveMulti", parameters ? parameters->emission : 1);
        engine::Graphics::Blit(*S[kMakeupGlow], *T[kMakeupGlow], &m);
    } else {
        keep(kMakeupGlow);
    }
    if (engine::Texture* normal = At(images.normal, i)) {
        engine::Material& m = *materials_.normalCombineMaterial;
        m.SetInt("_skipMainTexture", skipFlag);
        m.SetTexture("_stampTexture", normal);
        m.SetTexture("_alphaMask", mask);
        engine::Graphics::Blit(*S[kMakeupNormal], *T[kMakeupNormal], &m);
    } else {
        keep(kMakeupNormal);
    }
    if (engine::Texture* gloss = At(images.metallic, i)) {
        engine::Material& m = *materials_.metallicCombineMaterial;
        m.SetInt("_skipMainTexture", skipFlag);
        m.SetTexture("_stampTexture", gloss);
        // This pass is given no mask: the gloss map carries its cover in its own alpha, also after
        // flattening.
        m.SetFloat("_metallicMulti", parameters ? parameters->gloss : 1);
        engine::Graphics::Blit(*S[kMakeupGloss], *T[kMakeupGloss], &m);
    } else {
        keep(kMakeupGloss);
    }
}

// Starting at side 1 with two images, the first goes from set 0 to set 1 and the second from set 1
// to set 0; the answer is 1, and the picture is in set 0.
int MakeupRenderer::RenderLayerTexturesToTmp(LayerImages& images, engine::Texture* mask,
                                             const MakeupLayerParameters* parameters,
                                             engine::Material& colourMaterial, int side, bool& skip,
                                             bool destroyImages) {
    for (int i = 0; i < static_cast<int>(images.baseColor.size()); ++i) {
        const MakeupTextureSet& T = work_[static_cast<size_t>(side)];
        const MakeupTextureSet& S = work_[static_cast<size_t>(1 - side)];
        // A first stamp leaves maps without an image unwritten, so remains of an earlier render
        // would show through if the target were not cleared.
        ClearSet(T);
        if (images.baseColor[static_cast<size_t>(i)]) {
            Stamp(i, images, mask, parameters, colourMaterial, S, T, skip);
            // Cleared only after a real stamp, so empty places at the start do not make the next
            // image blend with an unfinished picture.
            skip = false;
        } else if (!skip) {
            // The sides switch for empty places as well, so the picture has to be carried over or
            // the next stamp would read a cleared set.
            CopySet(S, T);  // an empty place stamps nothing
        }
        side = 1 - side;
    }
    if (destroyImages) images.Destroy();
    return side;
}

// With three layers and current 1, layer 0 is flattened into below_, layer 1 only has its images
// kept, and layer 2 is flattened into above_.
void MakeupRenderer::PrepareTextures(const LayerManager& stack, const fs::path& makeupFolder,
                                     const CurrentLayerLoaded& onCurrentLayer) {
    ClearSet(work_[0]);
    ClearSet(work_[1]);
    // A copy for this redraw, so that tints and masks set while stamping do not stay in the shared
    // material; it is destroyed before UpdateTextures makes its own.
    engine::Material& colour = engine::AssetStore::Create<engine::Material>(*materials_.diffuseCombineMaterial);
    // With no layers the loop never reaches the place where the kept images are replaced, so they
    // are dropped here.
    if (stack.layers.empty()) currentImages_.Destroy();
    ClearSet(below_);
    ClearSet(above_);
    const int current = stack.currentLayer;
    const int top = static_cast<int>(stack.layers.size()) - 1;
    int side = 1;
    bool skip = true;
    for (int k = 0; k <= top; ++k) {
        const MakeupLayer& layer = stack.layers[static_cast<size_t>(k)];
        const fs::path folder = makeupFolder / MakeupTypeFolder(layer.lType) / std::to_string(layer.entityId);
        LayerImages images = LoadLayerTexture(folder);
        if (k == current) {
            // The old textures go before the move, which would overwrite the references needed to
            // destroy them.
            currentImages_.Destroy();
            currentImages_ = std::move(images);
            if (onCurrentLayer) onCurrentLayer(layer, currentImages_);
            skip = true;  // the layers above form a stack of their own
            continue;
        }
        side = RenderLayerTexturesToTmp(images, nullptr, &layer.parameters, colour, side, skip, true);
        // A part with nothing stamped keeps its cleared set.
        const bool lastBelow = k == current - 1, lastAbove = k == top && k > current;
        // side already names the set to be written next, so the finished picture is in the other
        // one. The copy is needed because the layers above reuse both work sets.
        if ((lastBelow || lastAbove) && !skip) CopySet(work_[static_cast<size_t>(1 - side)], lastBelow ? below_ : above_);
    }
    engine::Object::DestroyImmediate(&colour);
    UpdateTextures(stack);
}

// Cheap enough to follow a colour change: it loads no files and stamps at most the set below, the
// current images and the set above. The current layer's parameters are read afresh from the stack.
void MakeupRenderer::UpdateTextures(const LayerManager& stack) {
    for (auto& set : work_) {
        set[kMakeupColour]->Clear(false, true, engine::Color::clear);
        set[kMakeupOpacity]->Clear(false, true, engine::Color::clear);
    }
    ClearSet(result_);
    engine::Material& colour = engine::AssetStore::Create<engine::Material>(*materials_.diffuseCombineMaterial);
    int side = 1;
    bool skip = true;
    const int current = stack.currentLayer;
    const int count = static_cast<int>(stack.layers.size());
    // Wraps a flattened set as a one-image option with its opacity map as mask. The images are
    // only borrowed from the set, hence destroyImages is false.
    auto stampSet = [&](const MakeupTextureSet& set) {
        LayerImages part;
        part.baseColor.emplace_back(set[kMakeupColour].get());
        part.emissive.emplace_back(set[kMakeupGlow].get());
        part.normal.emplace_back(set[kMakeupNormal].get());
        part.metallic.emplace_back(set[kMakeupGloss].get());
        side = RenderLayerTexturesToTmp(part, set[kMakeupOpacity].get(), nullptr, colour, side, skip, false);
    };
    if (current > 0) stampSet(below_);
    // The kept images have to survive for the next recolouring, so they are not destroyed after
    // stamping.
    if (current >= 0 && current < count && !currentImages_.empty())
        side = RenderLayerTexturesToTmp(currentImages_, nullptr, &stack.layers[static_cast<size_t>(current)].parameters,
                                        colour, side, skip, false);
    if (current >= 0 && current < count - 1) stampSet(above_);
    // If nothing was stamped, result_ stays as cleared above.
    if (!skip) CopySet(work_[static_cast<size_t>(1 - side)], result_);
    engine::Object::DestroyImmediate(&colour);
}

const MakeupTextureSet& MakeupRenderer::GetPreview(MakeupLayerType type, int64_t id,
                                                   const MakeupSettingsManager& settings,
                                                   const fs::path& makeupFolder) {
    // An option without images never enters the stamping loop, and work set 0 is then answered as
    // it is; clearing makes that an empty picture and not the last render.
    ClearSet(work_[0]);
    ClearSet(work_[1]);
    MakeupLayerParameters parameters;
    const auto colours = settings.GetColors(type, id);
    parameters.colors.assign(colours.begin(), colours.end());
    parameters.emission = settings.GetEmissive(type, id);
    parameters.gloss = settings.GetMetallic(type, id);
    parameters.alpha = settings.GetAlpha(type, id);
    engine::Material& colour = engine::AssetStore::Create<engine::Material>(*materials_.diffuseCombineMaterial);
    LayerImages images = LoadLayerTexture(makeupFolder / MakeupTypeFolder(type) / std::to_string(id));
    bool skip = true;
    const int side = RenderLayerTexturesToTmp(images, nullptr, &parameters, colour, 1, skip, true);
    engine::Object::DestroyImmediate(&colour);
    // The images are already destroyed, but the answer only refers to the work set. The result,
    // below and above sets are not touched, so a preview needs no redraw of the stack.
    return work_[static_cast<size_t>(1 - side)];
}

}  // namespace Velmorant::Avatars
