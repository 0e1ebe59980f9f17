/*
 * Ties one list tile to a stamp entry it does not own: ShowStamp sets the picture and the action,
 * and a press passes on the full texture. The sprite is made for the tile and destroyed by
 * ClearStamp, while the preview texture stays with the stamp.
 */
#include "maskbuilder/stamps/stamp_tile.h"

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/gui/sprite.h"

namespace MasksBuilder {

void StampUIPrefab::ShowStamp(engine::Texture* preview, std::function<void(engine::Texture*)> selected,
                              stampObject* stamp) {
    // Comes first because it destroys the previous sprite and drops the action; run later, it
    // would wipe the new one.
    ClearStamp();
    sTexture = preview;
    stampRef = stamp;
    gameObject().SetActive(true);
    onSelected = std::move(selected);
    // A stamp without a preview still gets an active tile that can be pressed, just without a
    // picture.
    if (!preview || !image) return;
    image->SetSprite(engine::Sprite::Create(preview, engine::Rect{0, 0, static_cast<float>(preview->width()),
                                                                   static_cast<float>(preview->height())}));
    image->color = engine::Color(1, 1, 1, 1);
    image->preserveAspect = true;
}

void StampUIPrefab::ClearStamp() {
    onSelected = nullptr;
    if (loader) loader->SetActive(false);
    if (image) {
        if (engine::Sprite* sprite = image->sprite().get()) engine::Object::Destroy(sprite);
        image->SetSprite(nullptr);
    }
}

void StampUIPrefab::SelectStamp() {
    // The full picture is loaded here, on the press, so filling the list needs only previews; the
    // action may receive null.
    if (onSelected) onSelected(stampRef ? stampRef->texture() : nullptr);
}

void StampUIPrefab::OnEnable() {
    if (button) button->onClick.AddUnique(this, &StampUIPrefab::SelectStamp);
}

void StampUIPrefab::OnDisable() {
    if (button) button->onClick.Remove(this, &StampUIPrefab::SelectStamp);
}

void StampUIPrefab::Remap(const engine::CloneMap& map) {
    // Points a copied tile at the copy's own parts instead of the prefab's.
    map.Remap(button);
    map.Remap(image);
    map.Remap(loader);
}

std::unique_ptr<engine::Component> StampUIPrefab::Clone() const {
    auto copy = CloneAs<StampUIPrefab>();
    auto* tile = static_cast<StampUIPrefab*>(copy.get());
    // The action and stamp belong to the source tile; the copy stays without them until ShowStamp.
    tile->onSelected = nullptr;
    tile->stampRef = nullptr;
    tile->sTexture = {};
    return copy;
}

}  // namespace MasksBuilder
