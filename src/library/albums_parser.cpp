/*
 * Loads the user's albums page by page into a grid and handles renaming them in place.
 * SearchAlbums raises generation_ and its answer replaces albums_ and page_, while
 * LoadStickersPage keeps the generation and appends. The position in albums_ is the grid index
 * that FillAlbum receives. Records are shared with the cells, so a refused rename has to be undone
 * in both the record and the cells showing it. OnDisable drops the subscriptions made in OnEnable
 * and invalidates the requests still running.
 */
#include "library/albums_parser.h"

#include <algorithm>

#include "backend/albums/albums_conroller.h"
#include "engine/core/log.h"
#include "library/album_content_panel.h"
#include "library/album_p_ui.h"
#include "backend/analytics/facebook_initializer.h"
#include "ui/grids/new_pullable_grid_controller.h"

void AlbumsParser::OnEnable() {
    ExternalUpdateAlbums.Create();
    UpdateAlbumPublicState.Create();
    SearchAlbums();
    if (poolableGrid) {
        poolableGrid->onEndListReached.Add(this, &AlbumsParser::LoadNextPage);
        poolableGrid->OnFill.Add(this, &AlbumsParser::FillAlbum);
    }
    ExternalUpdateAlbums->Add(this, &AlbumsParser::UpdateAlbums);
}

void AlbumsParser::OnDisable() {
    if (poolableGrid) {
        poolableGrid->onEndListReached.Remove(this, &AlbumsParser::LoadNextPage);
        poolableGrid->OnFill.Remove(this, &AlbumsParser::FillAlbum);
    }
    if (ExternalUpdateAlbums.exists()) ExternalUpdateAlbums->Remove(this, &AlbumsParser::UpdateAlbums);
    ++generation_;
    Clear();
}

// Empties only the grid; albums_ and page_ keep their contents until the next first page arrives.
void AlbumsParser::Clear() {
    if (poolableGrid) poolableGrid->Init(0);
}

void AlbumsParser::SearchAlbums(const std::string&) {
    auto* client = Backend::AlbumsConroller::Instance();
    if (!client) return;
    const uint64_t generation = ++generation_;
    engine::Ref<AlbumsParser> self = this;
    client->GetAllAlbums(
        [self, generation](const Backend::Albums& page) {
            if (self && generation == self->generation_) self->ShowNewAlbums(page);
        },
        nullptr,
        [self, generation](const std::string& error) {
            if (!self || generation != self->generation_) return;
            // Without this, a later reload that asked for no renaming could still open the name
            // field.
            self->renameId_.reset();
            self->OnError(error);
        },
        1);
}

void AlbumsParser::UpdateAlbums(bool startRenamingNewest) {
    renameId_.reset();
    // The request moves from the shared slot to this list. After RenameNext(42) and an update with
    // true, renameId_ is 42 and the slot is empty; an update with false discards the pending id.
    if (startRenamingNewest) renameId_ = renameNext.get();
    renameNext.get().reset();
    SearchAlbums();
}

void AlbumsParser::ShowNewAlbums(const Backend::Albums& page) {
    albums_.clear();
    for (const auto& album : page.collection) albums_.push_back(std::make_shared<Backend::Album>(album));
    page_ = page;
    page_->current_page = 1;
    if (poolableGrid) poolableGrid->Init(static_cast<int>(albums_.size()));
}

void AlbumsParser::LoadNextPage() {
    if (page_) LoadStickersPage(page_->current_page + 1);
}

void AlbumsParser::LoadStickersPage(int page) {
    if (!page_) return;
    // Asking for page 4 of 3 gives 3, which equals the current page and ends the paging. The inner
    // max keeps the upper bound at 1 when total_pages is 0, since std::clamp needs a lower bound
    // no greater than the upper one.
    const int clamped = std::clamp(page, 1, std::max(1, page_->total_pages));
    if (clamped == page_->current_page) return;
    auto* client = Backend::AlbumsConroller::Instance();
    if (!client) return;
    // Read, not raised: loading a further page must not invalidate other requests for the same
    // list.
    const uint64_t generation = generation_;
    engine::Ref<AlbumsParser> self = this;
    client->GetAllAlbums(
        [self, generation, page](const Backend::Albums& answer) {
            if (!self || generation != self->generation_) return;  // an answer from before a reload
            self->page_ = answer;
            self->page_->current_page = page;
            for (const auto& album : answer.collection)
                self->albums_.push_back(std::make_shared<Backend::Album>(album));
            // Runs after the append because FillAlbum rejects indexes past albums_. With 20 albums
            // loaded and 15 arriving, the new cells use indexes 20 to 34.
            if (self->poolableGrid) self->poolableGrid->ExtendPool(static_cast<int>(answer.collection.size()));
        },
        nullptr,
        [self, generation](const std::string& error) {
            if (self && generation == self->generation_) self->OnError(error);
        },
        clamped);
}

void AlbumsParser::FillAlbum(int index, PoolableElement* cell) {
    auto* album = dynamic_cast<AlbumPUI*>(cell);
    if (!album || index < 0 || index >= static_cast<int>(albums_.size())) return;
    engine::Ref<AlbumsParser> self = this;
    album->InitAlbum(
        albums_[index],
        [self](const AlbumRecord& chosen) {
            if (self) self->AlbumSelected(chosen);
        },
        true);
    if (renameId_ && *renameId_ == albums_[index]->id) {
        // Cleared before editing starts, so filling a cell with this album again does not reopen
        // the field.
        renameId_.reset();
        AlbumRecord record = albums_[index];
        // The title is copied now because the record is shared with the cell, and an edit there
        // would overwrite the only old value.
        album->StartRenaming([self, record, previous = record->title](int64_t id, const std::string& name) {
            if (self) self->OnRenamingFinished(id, name, record, previous);
        });
    }
}

void AlbumsParser::AlbumSelected(const AlbumRecord& album) {
    if (!aContentPanel || !album) return;
    // Enabling the panel empties it, so it opens first.
    aContentPanel->gameObject().SetActive(true);
    aContentPanel->ShowAlbumContent(*album);
}

void AlbumsParser::OnRenamingFinished(int64_t id, const std::string& newName, const AlbumRecord& album,
                                      const std::string& previousTitle) {
    auto* client = Backend::AlbumsConroller::Instance();
    if (!client) return;
    // Tickets count per album from 1. If a second rename is sent before the first is refused, the
    // refusal holds 1 against a stored 2 and leaves the newer title alone.
    const uint64_t ticket = ++renameTickets_[id];
    engine::Ref<AlbumsParser> self = this;
    client->RenameAlbum(
        id, newName,
        [](const Backend::Album& renamed) {
            FacebookInitializer::AlbumRenamedE.RaiseIfExists(std::to_string(renamed.id), renamed.published);
        },
        [self, id, ticket, album, previousTitle](const std::string& error) {
            engine::Log::Warning("Album rename failed: " + error);
            // A newer rename of the album was sent after this one: its answer decides the title.
            if (!self || self->renameTickets_[id] != ticket) return;
            // The service kept the old title: the record and any cell showing it go back to it.
            album->title = previousTitle;
            // Cells are matched by record pointer, so one since reused for another album is
            // skipped, as is one whose name is being edited.
            for (auto* cell : engine::GameObject::FindObjectsOfType<AlbumPUI>())
                if (cell->currentAlbum() == album && !cell->isRenaming()) cell->ShowTitle(previousTitle);
        });
}

void AlbumsParser::OnError(const std::string& message) { engine::Log::Error("Albums: " + message); }
