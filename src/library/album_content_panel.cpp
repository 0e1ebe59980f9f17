/*
 * Shows the items of one album in a pooled grid and passes a tapped item on to the camera screen.
 * ShowAlbumContent requests page 1; its answer replaces items_ and page_, and each time the grid
 * reaches its end the next page is appended. The grid knows only a count and asks FillSticker for
 * each cell by index, so items_ has to stay in step with it. A tap raises the selection event for
 * the item's kind and closes the panels, avatars needing one more request first.
 */
#include "library/album_content_panel.h"

#include <algorithm>

#include "account/account_controll.h"
#include "backend/avatars/avatar_requests.h"
#include "backend/search/sticker3d_request_controller.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gui/selectable.h"
#include "engine/gui/sprite.h"
#include "engine/gui/text.h"
#include "library/item_kinds.h"
#include "library/object3d_ui_extended.h"
#include "backend/records/recording_content.h"
#include "hub/complex_recording_controller.h"
#include "hub/mode_hub.h"
#include "ui/grids/new_pullable_grid_controller.h"
#include "ui/popups/error_message_controller.h"

using Library::LowerKind;

void AlbumContentPanel::OnEnable() {
    // Each enabling starts from an empty list, so an answer that arrived while the panel was off
    // is dropped here.
    items_.clear();
    page_.reset();
    if (poolableGrid) {
        poolableGrid->Init(0);
        poolableGrid->onEndListReached.Add(this, &AlbumContentPanel::LoadNextPage);
        poolableGrid->OnFill.Add(this, &AlbumContentPanel::FillSticker);
    }
    if (backButton) backButton->onClick.Add(this, &AlbumContentPanel::HidePanel);
    // Raising this event from elsewhere reloads the current album from page 1.
    ExternalUpdate.Create().Add(this, &AlbumContentPanel::GetContent);
}

void AlbumContentPanel::OnDisable() {
    if (poolableGrid) {
        poolableGrid->onEndListReached.Remove(this, &AlbumContentPanel::LoadNextPage);
        poolableGrid->OnFill.Remove(this, &AlbumContentPanel::FillSticker);
    }
    if (backButton) backButton->onClick.Remove(this, &AlbumContentPanel::HidePanel);
    if (ExternalUpdate.exists()) ExternalUpdate->Remove(this, &AlbumContentPanel::GetContent);
}

// Leaves the panel's active state alone. Enabling it clears the list, so that should happen before
// the answer comes in.
void AlbumContentPanel::ShowAlbumContent(const Backend::Album& album) {
    currAlbum = album;
    if (AlbumTitle) AlbumTitle->SetText(album.title);
    GetContent();
}

void AlbumContentPanel::HidePanel() {
    if (poolableGrid) poolableGrid->Init(0);
    gameObject().SetActive(false);
}

void AlbumContentPanel::GetContent() {
    if (!sticker3DRequestController) return;
    // The answer may arrive after the panel is destroyed; the Ref then reads as none and both
    // callbacks do nothing.
    engine::Ref<AlbumContentPanel> self = this;
    sticker3DRequestController->GetStickersFromAlbum(
        currAlbum.id, 1,
        [self](const Backend::Stickers3DJSON& page) {
            if (self) self->ShowNewStickers(page);
        },
        [self](const std::string& error) {
            if (self) self->OnError(error);
        });
}

void AlbumContentPanel::ShowNewStickers(const Backend::Stickers3DJSON& page) {
    // The items go in before the grid gets its new count, because cells are filled from items_ by
    // index.
    items_ = page.collection;
    page_ = page;
    // The page number is set from the request, since LoadNextPage counts on from it.
    page_->currentPage = 1;
    if (poolableGrid) poolableGrid->Init(static_cast<int>(items_.size()));
}

void AlbumContentPanel::LoadNextPage() {
    if (page_) LoadStickersPage(page_->currentPage + 1);
}

void AlbumContentPanel::LoadStickersPage(int page) {
    if (!page_ || !sticker3DRequestController) return;
    // Stops at the last page: on page 3 of 3, a request for 4 clamps to 3, equals the current page
    // and returns. On page 2 of 3, a request for 3 goes through. The inner max keeps the clamp's
    // bounds in order when total_pages is 0.
    if (page_->currentPage == std::clamp(page, 1, std::max(1, page_->total_pages))) return;
    engine::Ref<AlbumContentPanel> self = this;
    sticker3DRequestController->GetStickersFromAlbum(
        currAlbum.id, page,
        [self, page](const Backend::Stickers3DJSON& answer) {
            if (!self) return;
            self->page_ = answer;
            self->page_->currentPage = page;
            // Appends before extending the pool, and extends by the number of new items only, so
            // the cells already there keep their indices.
            self->items_.insert(self->items_.end(), answer.collection.begin(), answer.collection.end());
            if (self->poolableGrid) self->poolableGrid->ExtendPool(static_cast<int>(answer.collection.size()));
        },
        [self](const std::string& error) {
            if (self) self->OnError(error);
        });
}

void AlbumContentPanel::FillSticker(int index, PoolableElement* cell) {
    // A cell of another type, or an index outside the list, is left unfilled.
    auto* itemCell = dynamic_cast<Object3DUIExtended*>(cell);
    if (!itemCell || index < 0 || index >= static_cast<int>(items_.size())) return;
    engine::Ref<AlbumContentPanel> self = this;
    itemCell->InitSticker(items_[index], currAlbum, [self](const Backend::BaseContent& item) {
        if (self) self->StickerSelected(item);
    });
}

// The kind is compared in lower case. Without a store the content goes out with no preview image,
// while its id is enough to raise the selection.
void AlbumContentPanel::StickerSelected(const Backend::BaseContent& item) {
    const std::string type = LowerKind(item.type);
    auto* store = Backend::Object3DLoadingTool::Instance();
    RecordingContent content;
    content.id = std::to_string(item.id);
    if (type == "media_3d") {
        content.contentType = RecordingContentType::Object;
        if (store) content.previewImage = store->getItemSpriteByID(item.id);
        ComplexRecordingController::ModelSelectedForSpawn.RaiseIfExists(content);
        ClosePanels();
    } else if (type == "mask") {
        content.contentType = RecordingContentType::Mask;
        if (store) content.previewImage = store->getMaskSpriteByID(item.id);
        // The recording panel is asked for first, then the mask waits until the mask engine's
        // objects are on. The lambda copies content because it may run after this function has
        // returned. With no hub there is nothing to wait for, and the mask is raised at once.
        ModeHub::ExternalOpenRecordingPanel.RaiseIfExists(true, true, false, true);
        if (auto* modes = ModeHub::Instance.get())
            modes->WhenMasksOn([content] { ComplexRecordingController::MaskSelectedForSpawn.RaiseIfExists(content); });
        else
            ComplexRecordingController::MaskSelectedForSpawn.RaiseIfExists(content);
        ClosePanels();
    } else if (type == "avatar") {
        // The item alone does not tell which avatar part it is, so the panels stay open until the
        // avatar's record has arrived.
        LoadAvatar(item);
    } else if (notification) {
        notification->ShowMessage(std::string(kNotUsableHere), true);
    }
}

void AlbumContentPanel::LoadAvatar(const Backend::BaseContent& item) {
    auto* requests = Backend::Avatars::AvatarRequests::Instance();
    if (!requests) return;
    engine::Ref<AlbumContentPanel> self = this;
    requests->GetAvatarByID(
        item.id,
        [self](const Backend::AvatarData& avatar) {
            if (self) self->AvatarDataLoaded(avatar);
        },
        nullptr,
        [self](const std::string& error) {
            if (self) self->OnError(error);
        });
}

// The component type picks the event. A type other than these three raises nothing, yet the panels
// still close.
void AlbumContentPanel::AvatarDataLoaded(const Backend::AvatarData& avatar) {
    RecordingContent content;
    content.id = std::to_string(avatar.id);
    const std::string component = LowerKind(avatar.component_type);
    if (component == "head")
        ComplexRecordingController::AvatarHeadSelected.RaiseIfExists(content);
    else if (component == "body")
        ComplexRecordingController::AvatarBodySelected.RaiseIfExists(content);
    else if (component == "avatar_animation")
        ComplexRecordingController::AvatarAnimationSelected.RaiseIfExists(content);
    ClosePanels();
}

void AlbumContentPanel::ClosePanels() {
    HidePanel();
    if (searchPanel) searchPanel->SetActive(false);
    if (aControll) aControll->CloseAccountPanel();
}

// Only logs: items_ and page_ keep their values, so after a failed page load the next end-of-list
// event asks for the same page again.
void AlbumContentPanel::OnError(const std::string& message) { engine::Log::Error("Album content: " + message); }
