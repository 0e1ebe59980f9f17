/*
 * Fits a pool of cells to a list of records: InitAlbums clones the template until there are enough
 * cells, then fills or hides each one. The pool shrinks only by cells that no longer exist.
 */
#include "library/albums_panel_controller.h"

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/gui/sprite.h"

void AlbumUI::InitAlbum(const Album& album, SelectCallback onAlbumSelected) {
    if (image) {
        if (engine::Sprite* old = image->sprite().get()) {
            // The image lets go of the old sprite before it is destroyed, so it never holds a dead
            // one.
            image->SetSprite(nullptr);
            engine::Object::DestroyImmediate(old);
        }
        if (engine::Texture* texture = album.albumTexture.get())
            image->SetSprite(engine::Sprite::Create(
                texture, engine::Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
                {0.5f, 0.5f}));
    }
    if (albumNameText) albumNameText->SetText(album.albumName);
    if (button) {
        button->onClick.Clear();
        // The record is captured by value, so a click works after the caller's list is gone.
        button->onClick.Add([album, onAlbumSelected] {
            if (onAlbumSelected) onAlbumSelected(album);
        });
    }
    gameObject().SetActive(true);
}

// Points a clone's references at its own parts instead of the template's.
void AlbumUI::Remap(const engine::CloneMap& map) {
    map.Remap(image);
    map.Remap(button);
    map.Remap(albumNameText);
}

void AlbumsPanelController::InitAlbums(const std::vector<Album>& albums, AlbumUI::SelectCallback onAlbumSelected) {
    // Dead cells would count towards the size and be dereferenced below.
    std::erase_if(albumsPool, [](const engine::Ref<AlbumUI>& cell) { return !cell; });
    while (albumsPool.size() < albums.size() && albumUITemplate) {
        auto& copy = engine::GameObject::Instantiate(albumUITemplate->gameObject(), albumsParent.get(), false);
        albumsPool.emplace_back(copy.GetComponent<AlbumUI>());
        if (!albumsPool.back()) {
            albumsPool.pop_back();
            // Without this exit the pool would not grow and the loop would never end.
            break;
        }
    }
    for (size_t i = 0; i < albumsPool.size(); ++i) {
        if (i < albums.size())
            albumsPool[i]->InitAlbum(albums[i], onAlbumSelected);
        else
            albumsPool[i]->gameObject().SetActive(false);
    }
}
