/*
 * Takes a tile through clear, load and show, with ticket_ deciding whether a finished load still
 * counts. ShowSticker clears the old state, stores the new one and starts the load; the load's
 * callbacks compare their ticket with the current one before touching the tile. A picture that
 * passes the size check goes to Show, and the tile then owns it until ClearSticker destroys it.
 * SelectSticker lends it to the action without giving it up.
 */
#include "maskbuilder/stickers/sticker_tile.h"

#include "backend/search/search_request_controller.h"
#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gui/sprite.h"

namespace MasksBuilder {

void StickerUI::ShowSticker(const std::string& smallUrl, std::function<void(engine::Texture*, const std::string&)> selected,
                            int64_t id, const std::string& fullUrl) {
    // Must come before the assignments: it empties onSelected, so a later call would drop the new
    // action.
    ClearSticker();
    onSelected = std::move(selected);
    stickerID = id;
    _fullUrl = fullUrl;
    engine::Log::Info(smallUrl);
    gameObject().SetActive(true);
    LoadTexture(smallUrl);
}

void StickerUI::ClearSticker() {
    ++ticket_;  // a running load answers for nothing now
    loading_ = false;
    if (loader) loader->SetActive(false);
    onSelected = nullptr;
    if (image) {
        // Show makes a sprite for each picture, so the sprite goes together with its picture. The
        // zero alpha keeps the image invisible until Show sets it back to 1.
        if (engine::Sprite* sprite = image->sprite().get()) engine::Object::Destroy(sprite);
        image->SetSprite(nullptr);
        image->color = engine::Color(1, 1, 1, 0);
    }
    if (auto* texture = texture2d.get()) engine::Object::DestroyImmediate(texture);
    texture2d = {};
}

void StickerUI::LoadTexture(const std::string& url) {
    Backend::SearchRequestController* search = searchRequestController.get();
    if (!search) return;
    // On a fresh tile ShowSticker's clearing makes the ticket 1 and this line makes it 2. The next
    // ShowSticker clears to 3, so an answer still carrying 2 is stale.
    const uint64_t ticket = ++ticket_;
    loading_ = true;
    if (loader) loader->SetActive(true);
    engine::Ref<StickerUI> self(this);
    auto current = [self, ticket] { return self && self->ticket_ == ticket; };
    search->LoadTextureFromUrl(
        url,
        [self, current](engine::Texture2D* picture) {
            if (!current()) {
                engine::Object::DestroyImmediate(picture);
                return;
            }
            self->loading_ = false;
            if (self->loader) self->loader->SetActive(false);
            // A side of exactly 4096 passes, 4097 is refused. After a refusal texture2d stays
            // empty, so pressing the tile does nothing.
            if (picture->width() > kMostPictureSide || picture->height() > kMostPictureSide) {
                engine::Log::Warning("error - the sticker picture is " + std::to_string(picture->width()) + "x" +
                                     std::to_string(picture->height()) + ", over " + std::to_string(kMostPictureSide));
                engine::Object::DestroyImmediate(picture);
                return;
            }
            self->Show(picture);
        },
        [self, current](const std::string& error, const std::string&) {
            if (!current()) return;
            self->loading_ = false;
            if (self->loader) self->loader->SetActive(false);
            engine::Log::Warning("error - " + error);
        });
}

void StickerUI::Show(engine::Texture2D* picture) {
    texture2d = picture;
    if (!image) return;
    image->SetSprite(engine::Sprite::Create(picture, engine::Rect{0, 0, static_cast<float>(picture->width()),
                                                                   static_cast<float>(picture->height())}));
    image->color = engine::Color(1, 1, 1, 1);
    image->preserveAspect = true;
}

void StickerUI::SelectSticker() {
    // Nothing until the small picture has loaded.
    if (texture2d && onSelected) onSelected(texture2d.get(), _fullUrl);
}

void StickerUI::OnEnable() {
    if (button) button->onClick.AddUnique(this, &StickerUI::SelectSticker);
}

void StickerUI::OnDisable() {
    if (button) button->onClick.Remove(this, &StickerUI::SelectSticker);
}

void StickerUI::Remap(const engine::CloneMap& map) {
    map.Remap(button);
    map.Remap(image);
    map.Remap(loader);
}

std::unique_ptr<engine::Component> StickerUI::Clone() const {
    auto copy = CloneAs<StickerUI>();
    auto* tile = static_cast<StickerUI*>(copy.get());
    // The copy starts blank. Sharing texture2d would let the copy's ClearSticker destroy the
    // original's picture, and a running load answers to the original alone.
    tile->onSelected = nullptr;
    tile->texture2d = {};
    tile->stickerID = 0;
    tile->_fullUrl.clear();
    tile->ticket_ = 0;
    tile->loading_ = false;
    return copy;
}

}  // namespace MasksBuilder
