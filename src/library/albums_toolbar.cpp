/*
 * Acts on one album at a time: the open event stores the album with its cell, and the publish and
 * delete handlers later read that stored album. Publishing, deleting and creating all go through
 * the albums controller, whose callbacks then raise parser events for the list and analytics
 * events, and lift the loading state raised around the request. The callbacks hold the toolbar
 * through a Ref that they test before use, and publish and delete also keep their own album
 * pointer, so the answer names the right album whatever the toolbar shows by then.
 */
#include "library/albums_toolbar.h"

#include "backend/albums/albums_conroller.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "library/album_p_ui.h"
#include "library/albums_parser.h"
#include "backend/analytics/facebook_initializer.h"
#include "hub/complex_recording_controller.h"
#include "ui/popups/error_message_controller.h"
#include "ui/popups/question_panel.h"

namespace {
// A request that raises this with true has to raise it with false on both its success and its
// failure path, or the loading state is never lifted.
void Loading(bool shown) { ComplexRecordingController::ShowLoadingPanel.RaiseIfExists(shown); }
}  // namespace

void AlbumsToolbar::Awake() { OpenToolbar.Create().Add(this, &AlbumsToolbar::ShowToolbar); }

void AlbumsToolbar::Start() {
    if (PublishUnpublishButton) PublishUnpublishButton->onClick.Add(this, &AlbumsToolbar::PublishUnpublish);
    if (RenameButton) RenameButton->onClick.Add(this, &AlbumsToolbar::Rename);
    if (DeleteButton) DeleteButton->onClick.Add(this, &AlbumsToolbar::RequestDelete);
    if (CancelButton) CancelButton->onClick.Add(this, &AlbumsToolbar::HideToolbar);
    if (EmptySpaceButton) EmptySpaceButton->onClick.Add(this, &AlbumsToolbar::HideToolbar);
    if (CreateNewAlbum) CreateNewAlbum->onClick.Add(this, &AlbumsToolbar::CreateAlbum);
}

// A null album changes nothing, so the toolbar stays aimed at the album of the previous call. The
// button label names the action, not the state: a published album reads "Make private".
void AlbumsToolbar::ShowToolbar(const AlbumRecord& album, AlbumPUI* cell) {
    if (!album) return;
    currAlbum = album;
    currAlbumObject = cell;
    if (PublishUnpublishText) PublishUnpublishText->SetText(album->published ? UnpublishText : PublishText);
    if (toolbarPanel) toolbarPanel->SetActive(true);
}

// Only the panel is switched off. currAlbum stays set, so it still holds the last album after
// closing.
void AlbumsToolbar::HideToolbar() {
    if (toolbarPanel) toolbarPanel->SetActive(false);
}

void AlbumsToolbar::Rename() { HideToolbar(); }

void AlbumsToolbar::Notify(const std::string& text) {
    if (sucessNotfication) sucessNotfication->ShowMessage(text, true);
}

void AlbumsToolbar::PublishUnpublish() {
    auto* albums = Backend::AlbumsConroller::Instance();
    if (!currAlbum || !albums) return HideToolbar();
    Loading(true);
    engine::Ref<AlbumsToolbar> self = this;
    // Copying the shared pointer keeps the record alive until the answer and fixes which album the
    // message names, even if ShowToolbar replaces currAlbum meanwhile.
    AlbumRecord album = currAlbum;
    // The target is settled before the request: a published album gives false here, which picks
    // SetAlbumPrivate below and is the value passed to both events.
    const bool makePublic = !album->published;
    auto done = [self, album, makePublic](int64_t id) {
        if (self) self->Notify("Album " + album->title + (makePublic ? " is public now" : " is private now"));
        // Raised outside the self test, so the listeners hear of the change even when the toolbar
        // is gone.
        AlbumsParser::UpdateAlbumPublicState.RaiseIfExists(id, makePublic);
        Loading(false);
        FacebookInitializer::AlbumStateChangedE.RaiseIfExists(std::to_string(id), makePublic);
    };
    auto failed = [](const std::string& error) {
        engine::Log::Warning("Album publishing failed: " + error);
        Loading(false);
    };
    if (makePublic)
        albums->SetAlbumPublic(album->id, done, nullptr, failed);
    else
        albums->SetAlbumPrivate(album->id, done, failed);
    HideToolbar();
}

// The toolbar stays open behind the question; without a question panel nothing is deleted.
void AlbumsToolbar::RequestDelete() {
    if (!delQPanel) return;
    engine::Ref<AlbumsToolbar> self = this;
    delQPanel->ShowPanel(
        [self] {
            if (self) self->DeleteAlbum();
        },
        nullptr);
}

void AlbumsToolbar::DeleteAlbum() {
    auto* albums = Backend::AlbumsConroller::Instance();
    if (!currAlbum || !albums) return HideToolbar();
    engine::Ref<AlbumsToolbar> self = this;
    AlbumRecord album = currAlbum;
    albums->DeleteAlbum(
        album->id,
        [self, album](int64_t id) {
            Loading(false);
            if (self) self->Notify("Album " + album->title + " successfuly deleted");
            AlbumsParser::ExternalUpdateAlbums.RaiseIfExists(false);
            if (self) self->HideToolbar();
            FacebookInitializer::AlbumDeletedE.RaiseIfExists(std::to_string(id));
        },
        [self](const std::string& error) {
            engine::Log::Warning("Album deletion failed: " + error);
            Loading(false);
            if (self) self->HideToolbar();
        });
    Loading(true);
}

void AlbumsToolbar::CreateAlbum() {
    auto* albums = Backend::AlbumsConroller::Instance();
    if (!albums) return HideToolbar();
    Loading(true);
    engine::Ref<AlbumsToolbar> self = this;
    albums->CreateAlbumWithName(
        kNewAlbumTitle,
        [self](const Backend::Album& album) {
            // The id is handed over before the reload is raised, because the reload is what opens
            // the name field of the new album's cell.
            AlbumsParser::RenameNext(album.id);
            AlbumsParser::ExternalUpdateAlbums.RaiseIfExists(true);
            Loading(false);
            if (self) {
                self->HideToolbar();
                // The reference belongs to the callback's caller, so the toolbar keeps a copy in a
                // record of its own.
                self->currAlbum = std::make_shared<Backend::Album>(album);
            }
            FacebookInitializer::AlbumCreatedE.RaiseIfExists(std::to_string(album.id));
        },
        nullptr,
        [self](const std::string& error) {
            engine::Log::Warning("Album creation failed: " + error);
            Loading(false);
            if (self) self->HideToolbar();
        },
        false);
}
