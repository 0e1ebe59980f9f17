/*
 * Holds a file path and a success callback, opens the album list once the account is known to be
 * activated, and passes both on with the tapped album. Showing the list is what loads it:
 * ShowAlbums switches the object on and OnEnable then requests page one. The answer refills
 * albums_ and sizes the grid, and FillAlbum binds a cell to the record at its index. The listing_
 * counter ties an answer to the newest request.
 */
#include "library/album_picker_parser.h"

#include "account/account_activation_panel.h"
#include "account/account_controll.h"
#include "backend/albums/albums_conroller.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "library/album_p_ui.h"
#include "library/album_save_tips.h"
#include "library/edit_content_info_panel.h"
#include "library/item_kinds.h"
#include "ui/grids/new_pullable_grid_controller.h"

namespace {
bool IsRecent(const std::string& title) { return Library::LowerKind(title) == "recent"; }

void ShowTips() {
    if (auto tips = AlbumSaveTips::Instance.get()) tips->ShowTips();
}
}  // namespace

void AlbumPickerParser::Start() {
    // Subscribed here and released in OnDestroy rather than on enable and disable, so an update
    // raised while the list is switched off still reaches UpdateAlbums.
    ExternalUpdateAlbums.Create().Add(this, &AlbumPickerParser::UpdateAlbums);
    UpdateAlbumPublicState.Create();
    if (poolableGrid) {
        poolableGrid->onEndListReached.Add(this, &AlbumPickerParser::LoadNextPage);
        poolableGrid->OnFill.Add(this, &AlbumPickerParser::FillAlbum);
    }
}

void AlbumPickerParser::OnDestroy() {
    if (ExternalUpdateAlbums.exists()) ExternalUpdateAlbums->Remove(this, &AlbumPickerParser::UpdateAlbums);
}

void AlbumPickerParser::OnEnable() { RequestFirstPage(); }

void AlbumPickerParser::ShowPanelForContent(const std::string& path, SuccessCallback onSuccessfulUpload) {
    currContentPath = path;
    onSuccessU = std::move(onSuccessfulUpload);
    if (AlbumPickingPanel) AlbumPickingPanel->SetActive(true);
    // The list has to go off first: ShowAlbums relies on switching it on again to run OnEnable,
    // which requests a fresh page.
    gameObject().SetActive(false);
    if (accountActivationpanel) accountActivationpanel->gameObject().SetActive(false);
    if (accountPanel) accountPanel->SetActive(false);
    engine::Ref<AlbumPickerParser> self = this;
    if (!aControll || !aControll->currentProfile) {
        if (aControll)
            aControll->GetProfile(
                [self](const std::string& error, const std::string&) {
                    engine::Log::Warning("Album picker: no profile: " + error);
                    if (self && self->accountPanel) self->accountPanel->SetActive(false);
                },
                [self](const Backend::UserProfile& profile) {
                    if (self) self->ProfileArrived(profile);
                },
                false);
        // The activation panel opens without waiting for the profile answer. Either an activated
        // profile or the activation callback leads to ShowAlbums, which hides this panel again.
        if (accountActivationpanel)
            accountActivationpanel->ShowPanel([self] {
                if (self) self->ActivationReceived();
            });
        // The check below dereferences both the controller and its profile, and one of them is
        // absent on this path.
        return;
    }
    if (aControll->currentProfile->IsActivated()) return ShowAlbums();
    if (accountActivationpanel)
        accountActivationpanel->ShowPanel([self] {
            if (self) self->ActivationReceived();
        });
}

void AlbumPickerParser::ProfileArrived(const Backend::UserProfile& profile) {
    if (profile.IsActivated()) {
        ShowAlbums();
    } else if (accountActivationpanel) {
        engine::Ref<AlbumPickerParser> self = this;
        accountActivationpanel->ShowPanel([self] {
            if (self) self->ActivationReceived();
        });
    }
    if (accountPanel) accountPanel->SetActive(false);
}

void AlbumPickerParser::ActivationReceived() { ShowAlbums(); }

void AlbumPickerParser::ShowAlbums() {
    ShowTips();
    gameObject().SetActive(true);
    if (accountActivationpanel) accountActivationpanel->gameObject().SetActive(false);
}

void AlbumPickerParser::HidePanel() {
    // An answer still on its way now carries an older number, so it cannot refill the list after
    // the panel is closed.
    ++listing_;
    if (AlbumPickingPanel) AlbumPickingPanel->SetActive(false);
}

void AlbumPickerParser::UpdateAlbums() {
    if (poolableGrid) poolableGrid->Init(0);
    RequestFirstPage();
}

void AlbumPickerParser::RequestFirstPage() {
    auto* client = Backend::AlbumsConroller::Instance();
    if (!client) return;
    const uint64_t listing = ++listing_;
    engine::Ref<AlbumPickerParser> self = this;
    client->GetAllAlbums(
        [self, listing](const Backend::Albums& page) {
            if (!self || listing != self->listing_) return;
            self->albums_.clear();
            for (const auto& album : page.collection)
                if (!IsRecent(album.title)) self->albums_.push_back(std::make_shared<Backend::Album>(album));
            self->curentAlbums = page;
            self->curentAlbums->current_page = 1;
            // Sized from albums_, not from the page: a page of 10 that includes one "recent" album
            // gives 9 cells, which keeps grid indexes equal to positions in albums_.
            if (self->poolableGrid) self->poolableGrid->Init(static_cast<int>(self->albums_.size()));
        },
        nullptr,
        [self, listing](const std::string& error) {
            if (self && listing == self->listing_) self->OnError(error);
        },
        1);
}

void AlbumPickerParser::FillAlbum(int index, PoolableElement* cell) {
    auto* album = dynamic_cast<AlbumPUI*>(cell);
    if (!album || index < 0 || index >= static_cast<int>(albums_.size())) return;
    engine::Ref<AlbumPickerParser> self = this;
    album->InitAlbum(
        albums_[index],
        [self](const AlbumRecord& chosen) {
            if (self) self->AlbumSelected(chosen);
        },
        true);
}

void AlbumPickerParser::AlbumSelected(const AlbumRecord& album) {
    // The callback is not moved out, so it and the path remain for another album tapped later.
    if (contentEditor && album) contentEditor->ShowPanel(onSuccessU, currContentPath, *album);
}

void AlbumPickerParser::OnError(const std::string& message) { engine::Log::Error("Album picker: " + message); }
