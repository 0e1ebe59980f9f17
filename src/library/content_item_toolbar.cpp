/*
 * Carries out the actions for one album item at a time. OpenToolbar delivers the item and its
 * album to ShowToolbar, and the button handlers work on the copies stored there. An edit goes from
 * EditContent through the form to EditFinished, which sends it to StickerLoadingTool; a deletion
 * goes from RequestDelete through the question to DeleteContent. Answers come back through
 * callbacks holding a Ref to the toolbar, which they test because it may be gone by then.
 */
#include "library/content_item_toolbar.h"

#include "backend/sticker_loading_tool.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gui/selectable.h"
#include "library/album_content_panel.h"
#include "library/albums_parser.h"
#include "library/edit_content_info_panel.h"
#include "backend/analytics/facebook_initializer.h"
#include "hub/complex_recording_controller.h"
#include "hub/link_hub.h"
#include "ui/popups/error_message_controller.h"
#include "ui/popups/question_panel.h"

namespace {
void Loading(bool shown) { ComplexRecordingController::ShowLoadingPanel.RaiseIfExists(shown); }
}  // namespace

void ContentItemToolbar::Awake() { OpenToolbar.Create().Add(this, &ContentItemToolbar::ShowToolbar); }

void ContentItemToolbar::Start() {
    if (EditButton) EditButton->onClick.Add(this, &ContentItemToolbar::EditContent);
    if (ShareLinkButton) ShareLinkButton->onClick.Add(this, &ContentItemToolbar::ShareLink);
    if (DeleteButton) DeleteButton->onClick.Add(this, &ContentItemToolbar::RequestDelete);
    if (EmptySpaceButton) EmptySpaceButton->onClick.Add(this, &ContentItemToolbar::HideToolbar);
}

void ContentItemToolbar::ShowToolbar(const Backend::BaseContent& content, const Backend::Album& album) {
    currentContent = content;
    currAlbum = album;
    if (toolbarPanel) toolbarPanel->SetActive(true);
}

void ContentItemToolbar::HideToolbar() {
    if (toolbarPanel) toolbarPanel->SetActive(false);
}

void ContentItemToolbar::ShareLink() {
    // The fallback address is stored in currentContent itself, so it stays there until another
    // item is shown or an edit replaces the record.
    if (currentContent.web_page_url.empty()) currentContent.web_page_url = siteRootUrl;
    if (auto* links = LinkHub::Instance.get()) links->CopyLink(currentContent);
    HideToolbar();
}

void ContentItemToolbar::EditContent() {
    // Taken before the form's callback overwrites currentContent, so that EditFinished can put the
    // old record back when the service refuses the change.
    beforeEdit_ = currentContent;
    engine::Ref<ContentItemToolbar> self = this;
    if (editContentP)
        editContentP->ShowPanel(
            [self](const Backend::BaseContent& edited) {
                if (!self) return;
                self->currentContent = edited;
                self->EditFinished();
            },
            currentContent, currAlbum);
    HideToolbar();
}

void ContentItemToolbar::EditFinished() {
    auto* tool = StickerLoadingTool::Instance();
    if (!tool) return;
    engine::Ref<ContentItemToolbar> self = this;
    Loading(true);
    tool->UpdateItem(
        currentContent,
        [self](const Backend::BaseContent&) {
            // Comes before the test of self: the loading panel belongs to the whole app and must
            // close even if the toolbar no longer exists.
            Loading(false);
            if (self && self->sucessNotfication)
                self->sucessNotfication->ShowMessage(std::string(kChangesSaved), true);
        },
        [self](const std::string& error) {
            Loading(false);
            if (!self) return;
            // The service kept the item as it was.
            self->currentContent = self->beforeEdit_;
            engine::Log::Warning("The item could not be changed: " + error);
            if (self->sucessNotfication) self->sucessNotfication->ShowMessage(error, true);
        });
}

void ContentItemToolbar::RequestDelete() {
    // Without a question panel nothing is deleted, since the confirmation is the sole way from
    // here to DeleteContent.
    if (!delQPanel) return;
    engine::Ref<ContentItemToolbar> self = this;
    delQPanel->ShowPanel(
        [self] {
            if (self) self->DeleteContent();
        },
        nullptr);
}

void ContentItemToolbar::DeleteContent() {
    auto* tool = StickerLoadingTool::Instance();
    if (!tool) return;
    engine::Ref<ContentItemToolbar> self = this;
    // Copied because ShowToolbar may put another item into currentContent before the answer
    // arrives; the message must name the deleted one.
    const std::string title = currentContent.title;
    tool->DeleteItem(
        currentContent, currAlbum.id,
        [self, title] {
            Loading(false);
            if (self && self->sucessNotfication)
                self->sucessNotfication->ShowMessage(title + kDeletedSuffix, true);
            // Both update events are static and raised without testing self, so their listeners
            // hear of the deletion even when the toolbar is gone.
            AlbumsParser::ExternalUpdateAlbums.RaiseIfExists(false);
            if (self) self->HideToolbar();
            AlbumContentPanel::ExternalUpdate.RaiseIfExists();
        },
        [self](const std::string& error) {
            engine::Log::Warning("The item could not be deleted: " + error);
            Loading(false);
            if (self) self->HideToolbar();
        });
    Loading(true);
}
