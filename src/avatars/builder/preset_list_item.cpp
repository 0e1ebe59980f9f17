/*
 * Fills one list cell and keeps track of who must destroy its picture. The Init methods go through
 * Begin, which drops the old picture and counts a new filling, and then either show a picture at
 * once or ask the preview generator for one. A generated picture comes back later through
 * Receiver's callback, which uses the count to tell whether the cell still wants it. Taps reach
 * the stored callback through SelectSticker while the component is enabled.
 */
#include "avatars/builder/preset_list_item.h"

#include <cctype>

#include "avatars/builder/preview_generator.h"
#include "avatars/builder/texture_loader.h"
#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/image.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"

namespace Velmorant::Avatars {

namespace {
// Previews are asked for by lower-case name, so "Oval_A" becomes "oval_a". The cast matters:
// std::tolower is undefined for negative values, which bytes above 127 have where char is signed.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
}  // namespace

// The generator's picture for this filling; one for an earlier filling or a gone cell is destroyed.
std::function<void(engine::RenderTexture*)> PresetListItem::Receiver() {
    // If filling 4 asks for a picture and the cell is refilled as 5 before it arrives, 4 no longer
    // matches and the picture is freed here, since no cell would take it over.
    return [self = engine::Ref<PresetListItem>(this), filling = filling_](engine::RenderTexture* picture) {
        if (self && self->filling_ == filling)
            self->OnTextureLoaded(picture);
        else if (picture)
            engine::Object::Destroy(picture);
    };
}

// Clear runs first, while the ownership flag still describes the old picture. The loader is left
// alone; ShowPicture and AwaitPicture set it.
void PresetListItem::Begin(const std::string& name, int64_t id, Selected onSelected, bool showCaption) {
    Clear();
    ++filling_;
    onSelected_ = std::move(onSelected);
    id_ = id;
    name_ = name;
    if (nameText) {
        nameText->SetText(name);
        nameText->gameObject().SetActive(showCaption);
    }
    if (titleBackground) titleBackground->SetActive(showCaption);
    if (outline) outline->SetActive(false);
    gameObject().SetActive(true);
}

// Replaces the reference without freeing the old texture, so callers run Clear first, directly or
// through Begin. A null texture leaves the image transparent and is not marked as owned, whatever
// `owned` says.
void PresetListItem::ShowPicture(engine::Texture* texture, bool owned) {
    if (!image) return;
    image->texture = texture;
    image->color = texture ? engine::Color{1, 1, 1, 1} : engine::Color::clear;
    canDestroyTexture_ = owned && texture;
    if (loader) loader->SetActive(false);
}

void PresetListItem::AwaitPicture(const std::string& name, FacePart part, int64_t id, std::vector<engine::Color> colours,
                                  Selected onSelected, bool showCaption) {
    // Begin has to come before Receiver, which captures the count raised here; with the order
    // swapped the cell would reject its own picture.
    Begin(name, id, std::move(onSelected), showCaption);
    if (image) image->color = engine::Color::clear;
    if (loader) loader->SetActive(true);
    if (auto* previews = AvatarPreviewGeneratorController::Instance())
        previews->GeneratePreview(part, id, std::move(colours), Receiver());
}

void PresetListItem::InitOption(const std::string& name, FacePart part, int64_t id, Selected onSelected) {
    // The caption stays on its band: the cell shows its name while the picture is made.
    AwaitPicture(name, part, id, {}, std::move(onSelected), true);
}

void PresetListItem::InitOption(const std::string& name, engine::Texture* icon, int64_t id,
                                Selected onSelected) {
    Begin(name, id, std::move(onSelected), true);
    ShowPicture(icon, false);
}

void PresetListItem::InitPresetOption(const std::string& presetName, int64_t id, Selected onSelected) {
    // Loaded before Begin because the result decides whether the caption shows.
    engine::Texture2D* preview = TextureLoader::LoadPreview(FacePart::Presets, Lower(presetName));
    Begin(presetName, id, std::move(onSelected), preview == nullptr);
    ShowPicture(preview, true);
}

void PresetListItem::InitMorphOption(const std::string& morphName, const std::string& bsName, int64_t id,
                                     Selected onSelected) {
    Begin(morphName, id, std::move(onSelected), true);
    ShowPicture(TextureLoader::LoadPreview(FacePart::Morphs, Lower(bsName)), true);
}

void PresetListItem::InitHairOption(const std::string& name, FacePart part, int64_t id, const engine::Color& hairColor,
                                    Selected onSelected) {
    // A style's picture is all it shows; the no-hair cell keeps its caption.
    AwaitPicture(name, part, id, {hairColor}, std::move(onSelected), id <= 0);
}

void PresetListItem::InitMoreOption(const std::string& name, Selected onSelected) {
    Begin(name, -1, std::move(onSelected), true);
    ShowPicture(nullptr, true);
}

void PresetListItem::InitMakeupTypeOption(const std::string& name, int makeupType,
                                          const std::vector<engine::Color>& colours, int64_t id, Selected onSelected) {
    Begin(name, id, std::move(onSelected), true);
    // Unlike AwaitPicture this switches the loader off, so the cell waits with its caption alone.
    // The request below asks for option 0 of the type; `id` is only what a tap reports.
    ShowPicture(nullptr, false);
    if (auto* previews = AvatarPreviewGeneratorController::Instance())
        previews->GeneratePreview(static_cast<MakeupLayerType>(makeupType), 0, colours, Receiver());
}

void PresetListItem::InitMakeupOption(const std::string& name, int makeupType, const std::vector<engine::Color>& colours,
                                      int64_t id, Selected onSelected) {
    Begin(name, id, std::move(onSelected), true);
    ShowPicture(nullptr, false);
    if (auto* previews = AvatarPreviewGeneratorController::Instance())
        previews->GeneratePreview(static_cast<MakeupLayerType>(makeupType), id, colours, Receiver());
}

// Takes ownership on both paths: without an image the texture is destroyed here, otherwise a later
// Clear frees it. A null texture just empties the cell.
void PresetListItem::OnTextureLoaded(engine::Texture* texture) {
    Clear();
    if (!image) {
        if (texture) engine::Object::Destroy(texture);
        return;
    }
    ShowPicture(texture, true);
}

// A handed-in icon belongs to the caller and is only let go. Resetting the flag and the reference
// makes a second call harmless.
void PresetListItem::Clear() {
    if (!image) return;
    if (canDestroyTexture_ && image->texture) engine::Object::Destroy(image->texture.get());
    image->texture = nullptr;
    image->color = engine::Color::clear;
    canDestroyTexture_ = false;
}

void PresetListItem::Highlight(bool on) {
    if (outline) outline->SetActive(on);
}

void PresetListItem::SelectSticker() {
    if (onSelected_) onSelected_(id_);
}

// The flag keeps a repeated enable from adding the listener twice, which would report one tap two
// times.
void PresetListItem::OnEnable() {
    if (button && !bound_) {
        button->onClick.Add(this, &PresetListItem::SelectSticker);
        bound_ = true;
    }
}

void PresetListItem::OnDisable() {
    if (button && bound_) button->onClick.Remove(this, &PresetListItem::SelectSticker);
    bound_ = false;
}

void PresetListItem::Remap(const engine::CloneMap& map) {
    map.Remap(button);
    map.Remap(outline);
    map.Remap(image);
    map.Remap(loader);
    map.Remap(nameText);
    map.Remap(titleBackground);
    // The picture still belongs to the source cell, and this copy has not bound its own button.
    // With the source's flags kept, the copy would skip binding and both cells would destroy one
    // texture.
    bound_ = false;
    canDestroyTexture_ = false;
}

}  // namespace Velmorant::Avatars
