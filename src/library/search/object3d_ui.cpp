/*
 * Shows one search result and reports its tap. InitSticker empties the cell, records the item and
 * asks the store for a picture; TextureReceived shows the answer if the id still matches. The cell
 * owns the shown texture, so it is destroyed when replaced, cleared or when the cell goes.
 */
#include "library/search/object3d_ui.h"

#include "backend/store/object3d_loading_tool.h"
#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/image.h"
#include "engine/gui/selectable.h"
#include "library/item_kinds.h"

void Object3DUI::Remap(const engine::CloneMap& map) {
    map.Remap(image);
    map.Remap(mainButton);
}

void Object3DUI::OnEnable() {
    // Bound only while the cell is enabled; OnDisable undoes it, so that repeated enabling does
    // not add up listeners.
    if (auto* b = mainButton.get()) b->onClick.Add(this, &Object3DUI::MainButtonOnClick);
}

void Object3DUI::OnDisable() {
    if (auto* b = mainButton.get()) b->onClick.Remove(this, &Object3DUI::MainButtonOnClick);
}

void Object3DUI::OnDestroy() { Clear(); }

engine::Texture2D* Object3DUI::shownTexture() const { return texture_.get(); }

void Object3DUI::Clear() {
    if (auto* shown = texture_.get()) engine::Object::DestroyImmediate(shown);
    texture_.reset();
    if (auto* raw = image.get()) {
        raw->texture.reset();
        // A raw image without a texture would still draw a plain rectangle, so it is made
        // transparent.
        raw->color = engine::Color::clear;
    }
}

void Object3DUI::InitSticker(const Backend::Object3d::Object3d& item, Selected selected,
                             Backend::SearchTypes searchType) {
    Clear();
    currentObject3D = item;
    // Set before the request, because TextureReceived compares each answer with it.
    id = item.id;
    hasItem_ = true;
    onSelected = std::move(selected);
    gameObject().SetActive(true);
    auto* store = Backend::Object3DLoadingTool::Instance();
    if (!store) return;
    engine::Ref<Object3DUI> self(this);
    const int64_t forId = item.id;
    store->GetTexturePreview(
        item,
        [self, forId](engine::Texture2D* texture) {
            // The reference is empty once the cell is destroyed; nobody would then own the
            // texture, so it is destroyed here.
            if (self)
                self->TextureReceived(texture, forId);
            else if (texture)
                engine::Object::DestroyImmediate(texture);
        },
        nullptr, nullptr, searchType);
}

void Object3DUI::TextureReceived(engine::Texture2D* texture, int64_t forId) {
    if (!texture) return;
    if (forId != id) {  // the cell shows another item now
        engine::Object::DestroyImmediate(texture);
        return;
    }
    // Frees the texture already shown, should a second answer for the same item arrive.
    Clear();
    texture_ = texture;
    if (auto* raw = image.get()) {
        raw->texture = texture;
        raw->color = engine::Color::white;
    }
}

void Object3DUI::MainButtonOnClick() {
    // The texture is null when the tap comes before the preview has arrived.
    if (hasItem_ && onSelected) onSelected(currentObject3D, texture_.get());
}

// Masks are looked up separately from 3D media; any other kind, or a missing store, counts as not
// saved.
bool Object3DUI::CheckIfSaved() const {
    const std::string type = Library::LowerKind(currentObject3D.type);
    auto* store = Backend::Object3DLoadingTool::Instance();
    if (!store) return false;
    if (type == "media_3d") return store->IsSaved(currentObject3D.id);
    if (type == "mask") return store->IsMaskSaved(currentObject3D.id);
    return false;
}
