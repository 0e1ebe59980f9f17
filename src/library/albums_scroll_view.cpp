/*
 * Lists albums in reused cells and loads their covers. Start leads through SearchAlbums to
 * ShowAlbums, which grows the cell pool and calls InitAlbumUI on the cells in use; each cover
 * arrives later and goes to SetCover. Two counters drop late answers: generation_ for the album
 * page, request_ in each cell for its cover. A cell owns the texture in cover_ and destroys it
 * when another replaces it or the cell itself goes.
 */
#include "library/albums_scroll_view.h"

#include "backend/albums/albums_conroller.h"
#include "backend/search/search_request_controller.h"
#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

void AlbumUIItem::Start() {
    if (!aButton) return;
    engine::Ref<AlbumUIItem> self = this;
    // Added once per cell. The callback and id are read at the click, so InitAlbumUI can give the
    // cell another album without touching the button.
    aButton->onClick.Add([self] {
        if (self && self->onAlbumSelected) self->onAlbumSelected(self->albumID);
    });
}

void AlbumUIItem::InitAlbumUI(const std::string& coverUrl, Backend::SearchRequestController* controller,
                              const std::string& name, int64_t id, SelectCallback onSelected) {
    onAlbumSelected = std::move(onSelected);
    albumID = id;
    if (albumName) albumName->SetText(name);
    // Raised before the early return, so an album without a cover address also cancels the cover
    // still loading for the previous one.
    const uint64_t request = ++request_;
    if (!controller || coverUrl.empty()) return;
    engine::Ref<AlbumUIItem> self = this;
    controller->LoadTextureFromUrl(
        coverUrl,
        [self, request](engine::Texture2D* texture) {
            if (self && request == self->request_)
                self->SetCover(texture);
            else if (texture)
                engine::Object::Destroy(texture);  // the cell went, or shows another album now
        },
        [url = coverUrl](const std::string& error, const std::string&) {
            engine::Log::Warning("Album cover " + url + " not loaded: " + error);
        });
}

// Takes ownership of the texture. It is kept in cover_ even when there is no image to show it, so
// that it is still destroyed later.
void AlbumUIItem::SetCover(engine::Texture2D* texture) {
    if (cover_) engine::Object::Destroy(cover_.get());
    cover_ = texture;
    if (!albumCover) return;
    albumCover->texture = texture;
    albumCover->color = engine::Color::white;
}

void AlbumUIItem::OnDestroy() {
    if (cover_) engine::Object::Destroy(cover_.get());
}

// cover_ is left out on purpose: two cells holding one texture would both destroy it. The
// references copied here still point at the source's parts until Remap turns them to the copy's
// own.
std::unique_ptr<engine::Component> AlbumUIItem::Clone() const {
    // A copy shows no album yet.
    auto copy = std::make_unique<AlbumUIItem>();
    copy->aButton = aButton;
    copy->albumCover = albumCover;
    copy->albumName = albumName;
    return copy;
}

void AlbumUIItem::Remap(const engine::CloneMap& map) {
    map.Remap(aButton);
    map.Remap(albumCover);
    map.Remap(albumName);
}

void AlbumsScrollView::Start() {
    stickersUI.clear();
    SearchAlbums();
}

void AlbumsScrollView::OnEnable() {
    if (closePanelButton) closePanelButton->onClick.Add(this, &AlbumsScrollView::HidePanel);
}

void AlbumsScrollView::OnDisable() {
    if (closePanelButton) closePanelButton->onClick.Remove(this, &AlbumsScrollView::HidePanel);
}

void AlbumsScrollView::ShowPanel() { gameObject().SetActive(true); }

void AlbumsScrollView::HidePanel() { gameObject().SetActive(false); }

void AlbumsScrollView::HidePanelInstant() {
    if (!panels) return;
    // Only the y anchors change: from -0.9 to 0.08 the panel spans 0.98 of its parent's height,
    // nearly all of it below the bottom edge.
    panels->SetAnchorMin({panels->anchorMin().x, -0.9f});
    panels->SetAnchorMax({panels->anchorMax().x, 0.08f});
    panels->gameObject().SetActive(false);
}

void AlbumsScrollView::OnStickerSelected(engine::Texture2D*) { HidePanel(); }

void AlbumsScrollView::SearchAlbums() {
    if (scrollView) scrollView->SetNormalizedPosition({0, 1});
    auto* client = Backend::AlbumsConroller::Instance();
    if (!client) return;
    // When searches overlap, only the answer to the latest one is shown.
    const uint64_t generation = ++generation_;
    engine::Ref<AlbumsScrollView> self = this;
    client->GetAllAlbums(
        [self, generation](const Backend::Albums& page) {
            if (self && generation == self->generation_) self->ShowAlbums(page);
        },
        nullptr, nullptr, 1);
}

void AlbumsScrollView::ShowAlbums(const Backend::Albums& page) {
    const auto& albums = page.collection;
    // Cells destroyed elsewhere must go first, as they would count towards the size and be
    // dereferenced below.
    std::erase_if(stickersUI, [](const engine::Ref<AlbumUIItem>& cell) { return !cell; });
    while (stickersUI.size() < albums.size() && albumUIItemTemplate) {
        auto& copy = engine::GameObject::Instantiate(albumUIItemTemplate->gameObject(), stickersParent.get(), false);
        auto* cell = copy.GetComponent<AlbumUIItem>();
        // A copy without the component adds nothing to the pool, so going on would repeat for
        // ever.
        if (!cell) break;
        stickersUI.emplace_back(cell);
    }
    currentActiveStickersCount = 0;
    // Covers the whole pool, not just the albums: with 12 cells and 8 albums, 8 are filled, 4 are
    // hidden and the count ends at 8.
    for (size_t i = 0; i < stickersUI.size(); ++i) {
        AlbumUIItem& cell = *stickersUI[i];
        if (i >= albums.size()) {
            cell.gameObject().SetActive(false);
            continue;
        }
        cell.gameObject().SetActive(true);
        engine::Ref<AlbumsScrollView> self = this;
        cell.InitAlbumUI(albums[i].cover.image.versions.fixed_height_small.url, searchRequestController.get(),
                         albums[i].title, 0, [self](int64_t id) {
                             if (self) self->OnAlbumSelect(id);
                         });
        ++currentActiveStickersCount;
    }
}
