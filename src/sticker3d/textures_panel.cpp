/*
 * Builds the entries of the texture picker from a template and passes the user's choice to the
 * callback given to OpenPanel. A tap runs from the entry's SelectHandler through
 * StickerTextureSelected to that callback, and then the panel closes; an image from the device
 * calls the same callback directly. A null record means "no texture" throughout. The chosen marker
 * is worked out when an entry is created, so OpenPanel has to store the selection before
 * ResetTextures or AddTexture builds the entries.
 */
#include "sticker3d/textures_panel.h"

#include "engine/core/log.h"
#include "sticker3d/document_picker.h"

namespace Sticker3D {

// Adds a new component on each call, so call it once per copied object.
TextureUIController& TextureUIController::Initialize(engine::GameObject& object,
                                                     std::shared_ptr<StickerTexture> texture, Select onSelect,
                                                     engine::Texture* noneTexture) {
    auto& entry = object.AddComponent<TextureUIController>();
    entry.onSelect_ = std::move(onSelect);
    entry.notSelectedTexture = noneTexture;
    // Has to follow the line that sets notSelectedTexture, because a null record makes Texture()
    // show that image.
    entry.Texture(std::move(texture));
    return entry;
}

engine::RawImage* TextureUIController::previewImage() { return gameObject().GetComponentInChildren<engine::RawImage>(true); }

void TextureUIController::Texture(std::shared_ptr<StickerTexture> texture) {
    texture_ = std::move(texture);
    if (auto* image = previewImage())
        image->texture = texture_ ? static_cast<engine::Texture*>(texture_->Texture()) : notSelectedTexture.get();
}

// Skips an image on the entry's own object, since switching that object off would hide the whole
// entry. Only the first match is switched; later images stay as they are.
void TextureUIController::SetSelected(bool selected) {
    // The chosen marker: the first plain image among the children.
    for (auto* image : gameObject().GetComponentsInChildren<engine::Image>(true))
        if (&image->gameObject() != &gameObject()) {
            image->gameObject().SetActive(selected);
            return;
        }
}

void TextureUIController::Start() {
    if (bound_) return;
    if (auto* button = gameObject().GetComponentInChildren<engine::Button>(true)) {
        button->onClick.Add(this, &TextureUIController::SelectHandler);
        // Set only once a button is found, so a Start without one can be repeated, while a
        // successful one does not bind twice.
        bound_ = true;
    }
}

void TextureUIController::SelectHandler() {
    // The empty entry passes null here, which tells the caller to use no texture.
    if (onSelect_) onSelect_(texture_);
}

void TexturesPanelController::Start() {
    if (bound_) return;
    bound_ = true;
    if (closeBtn) closeBtn->onClick.Add(this, &TexturesPanelController::ClosePanel);
    if (addImageBtn) addImageBtn->onClick.Add(this, &TexturesPanelController::AddImageHandler);
}

bool TexturesPanelController::IsOpen() const { return panel && panel->activeSelf(); }

// Stores the callback and the selection, but does not touch entries that already exist; their
// markers stay as they were built.
void TexturesPanelController::OpenPanel(Select onSelect, std::shared_ptr<StickerTexture> selected) {
    onSelect_ = std::move(onSelect);
    selectedTexture_ = std::move(selected);
    if (panel) panel->SetActive(true);
}

// Removes the old copies, then puts the empty entry first and the listed textures after it in list
// order. A null list leaves just the empty entry.
void TexturesPanelController::ResetTextures(std::shared_ptr<StickerTextureList> list) {
    textures = std::move(list);
    for (const auto& entry : uiTextures)
        if (entry) engine::Object::DestroyImmediate(&entry->gameObject());
    uiTextures.clear();
    AddTexture(nullptr);
    if (textures)
        for (const auto& texture : *textures) AddTexture(texture);
}

void TexturesPanelController::AddTexture(std::shared_ptr<StickerTexture> texture) {
    // Both the template and the parent are needed; without either, no entry is added.
    if (!entryTemplate || !objectsParent) return;
    auto& copy = engine::GameObject::Instantiate(*entryTemplate, &objectsParent->transform());
    copy.SetName(texture ? "Texture-" + texture->id : std::string("NoTexture"));
    copy.SetActive(true);
    engine::Ref<TexturesPanelController> self(this);
    // Worked out before the record is moved into Initialize below, after which texture would be
    // null. Records are compared by pointer, so another record with the same id does not count as
    // chosen.
    const bool chosen = texture ? texture == selectedTexture_ : selectedTexture_ == nullptr;
    auto& entry = TextureUIController::Initialize(
        copy, std::move(texture),
        [self](std::shared_ptr<StickerTexture> record) {
            if (self) self->StickerTextureSelected(std::move(record));
        },
        noneTexture.get());
    entry.SetSelected(chosen);
    uiTextures.emplace_back(&entry);
}

void TexturesPanelController::StickerTextureSelected(std::shared_ptr<StickerTexture> texture) {
    // The callback is kept after the call, so it serves further choices until OpenPanel replaces
    // it.
    if (onSelect_) onSelect_(std::move(texture));
    ClosePanel();
}

void TexturesPanelController::AddImageHandler() {
    // The picker may answer after this panel is gone, so both callbacks test the Ref first.
    engine::Ref<TexturesPanelController> self(this);
    NativeDocumentPicker::DocumentPicker::PickDocument(
        NativeDocumentPicker::DocumentPickerType::Image,
        [self](const std::vector<std::string>& paths) {
            if (self) self->ImageSelectedHandler(paths);
        },
        [self](const std::string& message) {
            if (self) self->ImageSelectingEError(message);
        },
        false);
}

// Uses only the first path. An empty list changes nothing, and a file that cannot be loaded is
// logged; in both cases the panel stays open for another try.
void TexturesPanelController::ImageSelectedHandler(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    std::string error;
    std::shared_ptr<StickerTexture> record = StickerTexture::FromImageFile(paths.front(), &error);
    if (!record) return ImageSelectingEError(error);
    if (onSelect_) onSelect_(record);
    ClosePanel();
}

void TexturesPanelController::ImageSelectingEError(const std::string& message) {
    engine::Log::Error(kLoadError + message);
}

void TexturesPanelController::ClosePanel() {
    if (panel) panel->SetActive(false);
}

}  // namespace Sticker3D
