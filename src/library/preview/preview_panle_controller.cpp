/*
 * Runs one preview card at a time for a library item: ShowPreviewPanel fills it from the item,
 * then the requests run as a chain, author record first, author picture next, full preview last. A
 * later step starts from the answer to the one before it, and Showing decides whether an answer
 * still counts. Two flags record which of the displayed textures the card downloaded itself and so
 * must destroy. The main button goes through OpenItem, which either starts a download or closes
 * the card and passes the item on.
 */
#include "library/preview/preview_panle_controller.h"

#include "backend/avatars/avatar_requests.h"
#include "backend/search/search_request_controller.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/core/game_object.h"
#include "engine/data/json_named.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "engine/gui/slider.h"
#include "engine/gui/text.h"
#include "library/item_kinds.h"
#include "library/plain_text.h"
#include "library/preview/picture_fit.h"
#include "library/preview/preview_tag.h"
#include "hub/link_hub.h"

namespace {
// Accepts null, so the callbacks below can hand over a failed or empty answer without checking it
// first.
void DestroyTexture(engine::Texture* texture) {
    if (texture) engine::Object::DestroyImmediate(texture);
}
}  // namespace

void PreviewPanleController::Awake() {
    // The handlers are added once; a second Awake would otherwise make one tap run them twice.
    if (bound_) return;
    bound_ = true;
    if (auto* b = openButton.get()) b->onClick.Add(this, &PreviewPanleController::OpenItem);
    if (auto* b = backButton.get()) b->onClick.Add(this, &PreviewPanleController::HidePanel);
    if (auto* more = moreButton.get()) {
        more->onClick.Add(this, &PreviewPanleController::ShowMoreOptions);
        if (auto* copy = copyLinkButton.get()) copy->onClick.Add(this, &PreviewPanleController::CopyLink);
    }
}

void PreviewPanleController::OnDestroy() { DropOwnedPictures(); }

bool PreviewPanleController::shown() const { return previewPanel && previewPanel->activeSelf(); }

// Compares the id and the visibility, not the request. If an item is closed and opened again,
// answers from both openings pass, so the receivers must cope with a second picture for the same
// item.
bool PreviewPanleController::Showing(int64_t forId) const { return shown() && currentObject3D.id == forId; }

void PreviewPanleController::SetLabel(const char* text) {
    if (auto* label = openButtonLable.get()) label->SetText(text);
}

void PreviewPanleController::ShowPlaceholder() {
    if (auto* user = userImage.get()) user->gameObject().SetActive(false);
    if (auto* placeholder = defaultImage.get()) placeholder->gameObject().SetActive(true);
}

// Destroys just the textures flagged as downloaded by the card. The default user icon and the
// small preview passed in by the caller are borrowed and stay alive. The references are reset so
// that the images do not keep pointing at destroyed textures.
void PreviewPanleController::DropOwnedPictures() {
    if (isUserIconDeletable && userImage) {
        DestroyTexture(userImage->texture.get());
        userImage->texture.reset();
    }
    if (isPreviewDeletable && preview) {
        DestroyTexture(preview->texture.get());
        preview->texture.reset();
    }
    // Cleared even when an image is missing, so a borrowed texture assigned later is not taken for
    // an owned one.
    isUserIconDeletable = false;
    isPreviewDeletable = false;
}

// ---- opening and closing ----

void PreviewPanleController::ShowPreviewPanel(const Item& obj, engine::Texture2D* smallPreview,
                                              std::function<void()> onClose,
                                              std::function<void(const Item&)> OpenItemA,
                                              std::function<void(const std::string&)> searchByTagA) {
    onPanelClosed = std::move(onClose);
    onOpenItem = std::move(OpenItemA);
    onSearchByTag = std::move(searchByTagA);
    // Pictures the card downloaded for an earlier item are its own.
    DropOwnedPictures();
    ShowPlaceholder();
    // Set before CheckIfSaved, RequestAuthor and BuildTags, which read the item from this field
    // and not from the argument.
    currentObject3D = obj;
    if (auto* b = openButton.get()) b->gameObject().SetActive(true);
    SetLabel(CheckIfSaved() ? kOpenLabel : kDownloadLabel);
    if (auto* bar = downloadProgress.get()) bar->SetValue(1);
    if (auto* t = title.get()) t->SetText(Library::PlainText(obj.title));
    if (auto* user = userImage.get()) user->texture = defaultUserIcon;
    // Borrowed from the caller: isPreviewDeletable is false here, so replacing or closing leaves
    // this texture alone.
    if (auto* p = preview.get()) p->texture = smallPreview;
    // Must come before RequestAuthor, because an answer that arrives while the panel is inactive
    // fails Showing and is dropped.
    if (auto* panel = previewPanel.get()) panel->SetActive(true);
    RequestAuthor();
    BuildTags();
}

void PreviewPanleController::BuildTags() {
    if (auto* container = tagsContainer.get()) {
        // Goes from the last child to the first, since destroying a child at once shifts the
        // indexes after it. Every child is removed, so tagTemplate must not sit inside the
        // container.
        for (int i = container->childCount() - 1; i >= 0; --i)
            engine::Object::DestroyImmediate(&container->GetChild(i)->gameObject());
    }
    if (!tagTemplate || !tagsContainer) return;
    size_t made = 0;
    for (const auto& raw : currentObject3D.tags) {
        if (made == kMaxTags) break;
        const std::string tag = Library::Trimmed(raw);
        // Blank tags are skipped without using up the limit: seven tags of which two are blank
        // still give five chips.
        if (tag.empty()) continue;
        auto& copy = engine::GameObject::Instantiate(tagTemplate->gameObject(), tagsContainer.get());
        copy.SetActive(true);
        engine::Ref<PreviewPanleController> self(this);
        if (auto* chip = copy.GetComponent<previewTag>())
            chip->Init(tag, [self](const std::string& text) {
                if (self) self->SearchByTag(text);
            });
        ++made;
    }
}

// The panel is hidden before the pictures are dropped, so answers still on their way fail Showing
// and destroy their textures. onPanelClosed comes last and finds the card already closed.
void PreviewPanleController::HidePanel() {
    if (auto* panel = previewPanel.get()) panel->SetActive(false);
    DropOwnedPictures();
    if (onPanelClosed) onPanelClosed();
}

void PreviewPanleController::ShowMoreOptions() {
    if (auto* panel = morePanel.get()) panel->SetActive(true);
}

void PreviewPanleController::HideMorePanel() {
    if (auto* panel = morePanel.get()) panel->SetActive(false);
}

void PreviewPanleController::CopyLink() {
    if (auto* links = LinkHub::Instance.get()) links->CopyLink(currentObject3D);
    HideMorePanel();
}

void PreviewPanleController::SearchByTag(const std::string& tag) {
    HidePanel();
    if (onSearchByTag) onSearchByTag(tag);
}

// ---- author and full preview ----

void PreviewPanleController::RequestAuthor() {
    auto* client = searchController.get();
    if (!client) return;
    engine::Ref<PreviewPanleController> self(this);
    const int64_t forId = currentObject3D.id;
    client->GetImageByID(
        forId,
        [self, forId](const std::string& body) {
            if (self) self->AuthorReceived(body, forId);
        },
        nullptr);
}

void PreviewPanleController::AuthorReceived(const std::string& body, int64_t forId) {
    if (!Showing(forId)) return;
    auto record = engine::json::named::FromJson<Backend::Object3d::ImageClass>(body);
    if (!record) return;
    if (auto* t = authorUserName.get()) t->SetText("@" + Library::PlainText(record->user.username));
    if (auto* t = authorName.get()) t->SetText(Library::PlainText(record->user.full_name));
    const std::string& url = record->user.profile_image.url;
    auto* client = searchController.get();
    // Without a picture to wait for, the chain moves straight on to the full preview.
    if (url.empty() || !client) return RequestFullPreview(forId);
    engine::Ref<PreviewPanleController> self(this);
    client->LoadTextureFromUrl(
        url,
        [self, forId](engine::Texture2D* texture) {
            // The callback owns the texture it receives; when the card no longer exists, nothing
            // else would free it.
            if (self)
                self->AuthorPictureReceived(texture, forId);
            else
                DestroyTexture(texture);
        },
        [self, forId](const std::string&, const std::string&) {
            if (!self) return;
            // The placeholder belongs to the item now on the card, so a failure for an earlier
            // item must not touch it. RequestFullPreview makes the same check itself.
            if (self->Showing(forId)) self->ShowPlaceholder();
            self->RequestFullPreview(forId);
        });
}

// Takes ownership of the texture: each path either stores it in userImage with the flag set or
// destroys it. While the item is still shown, each path also goes on to RequestFullPreview, so a
// bad author picture does not hold back the large one.
void PreviewPanleController::AuthorPictureReceived(engine::Texture2D* texture, int64_t forId) {
    if (!Showing(forId)) {  // closed, or another item opened meanwhile
        DestroyTexture(texture);
        return;
    }
    if (!texture || texture->width() <= 0 || texture->height() <= 0) {
        DestroyTexture(texture);
        ShowPlaceholder();
        RequestFullPreview(forId);
        return;
    }
    Library::CapShownSize(*texture);
    if (auto* placeholder = defaultImage.get()) placeholder->gameObject().SetActive(false);
    if (auto* user = userImage.get()) {
        user->gameObject().SetActive(true);
        // An owned texture can already be here when the same item was opened twice and both
        // answers arrived. Without the flag it is the shared default icon, which must survive.
        if (isUserIconDeletable) DestroyTexture(user->texture.get());
        user->texture = texture;
        isUserIconDeletable = true;
        if (auto* rect = engine::AsRectTransform(user->transform())) {
            const engine::Rect parent = rect->parentRect();
            // The box covers the parent frame: in a 100 by 100 frame, a 200 by 100 picture becomes
            // 200 by 100, and a 100 by 200 picture becomes 100 by 200.
            const engine::Vector2 box =
                Library::AspectBox({parent.width, parent.height}, texture->width(), texture->height());
            rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, box.x);
            rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, box.y);
        }
    } else {
        DestroyTexture(texture);
    }
    RequestFullPreview(forId);
}

void PreviewPanleController::RequestFullPreview(int64_t forId) {
    auto* client = searchController.get();
    // Checked again because the card may have closed or changed item while the author's picture
    // was loading.
    if (!client || !Showing(forId) || currentObject3D.image.url.empty()) return;
    engine::Ref<PreviewPanleController> self(this);
    client->LoadTextureFromUrl(
        currentObject3D.image.url,
        [self, forId](engine::Texture2D* texture) {
            if (self)
                self->FullPreviewReceived(texture, forId);
            else
                DestroyTexture(texture);
        },
        nullptr);
}

void PreviewPanleController::FullPreviewReceived(engine::Texture2D* texture, int64_t forId) {
    // The small preview stays in place when the large picture is missing or has no area.
    if (!texture || texture->width() <= 0 || texture->height() <= 0 || !Showing(forId)) {
        DestroyTexture(texture);
        return;
    }
    Library::CapShownSize(*texture);
    if (auto* p = preview.get()) {
        // Frees an earlier full preview of the same item, but not the caller's small preview, for
        // which the flag is still false.
        if (isPreviewDeletable) DestroyTexture(p->texture.get());
        p->texture = texture;
        isPreviewDeletable = true;
    } else {
        DestroyTexture(texture);
    }
}

// ---- the main button ----

bool PreviewPanleController::CheckIfSaved() const { return Library::IsStored(currentObject3D); }

// One button does two jobs. For an item not yet stored, the tap downloads it and leaves the card
// open; DownloadEnded then relabels the button, and the next tap opens the item.
void PreviewPanleController::OpenItem() {
    if (!CheckIfSaved()) {
        SetLabel(kDownloadingLabel);
        DownloadItem();
        return;
    }
    // Copied because HidePanel runs onPanelClosed, and that callback could show another item and
    // overwrite currentObject3D.
    const Item item = currentObject3D;
    HidePanel();
    if (onOpenItem) onOpenItem(item);
    auto type = Library::ContentTypeOf(item);
    if (!type) return;
    // For a mask part, onOpenItem has already been told, and an object raises no selection; other
    // kinds still do.
    if (*type == RecordingContentType::Object && isMaskPartPreview) return;
    RecordingContent content;
    content.id = std::to_string(item.id);
    content.contentType = *type;
    Library::RaiseSelected(content);
}

void PreviewPanleController::SetProgress(float fraction, int64_t forId) {
    if (currentObject3D.id != forId) return;
    if (auto* bar = downloadProgress.get()) bar->SetValue(fraction);
}

void PreviewPanleController::DownloadEnded(int64_t forId) {
    // Only the id is compared, so a card that was hidden meanwhile is updated too.
    if (currentObject3D.id != forId) return;  // the card shows another item now
    if (auto* bar = downloadProgress.get()) bar->SetValue(1);
    // Reached after success and failure alike. The store decides the label, so a failed download
    // of an unstored item returns to "Download" and can be tried again.
    SetLabel(CheckIfSaved() ? kOpenLabel : kDownloadLabel);
}

void PreviewPanleController::DownloadItem() {
    const Item item = currentObject3D;
    if (item.id == 0 && item.type.empty()) return;
    const int64_t forId = item.id;
    // Nothing to fetch, but the bar and label are still brought to their finished state.
    if (CheckIfSaved()) return DownloadEnded(forId);
    engine::Ref<PreviewPanleController> self(this);
    // Serves the store calls as both their success and their error callback, so its text argument
    // is ignored.
    auto ended = [self, forId](const std::string&) {
        if (self) self->DownloadEnded(forId);
    };
    auto progress = [self, forId](float fraction) {
        if (self) self->SetProgress(fraction, forId);
    };
    const std::string type = Library::LowerKind(item.type);
    auto* store = Backend::Object3DLoadingTool::Instance();
    if (type == "media_3d" && store) return store->Get3dObject(item, ended, progress, ended);
    if (type == "mask" && store) return store->GetMaskObject(item, ended, progress, ended);
    if (type != "avatar") return;
    auto* avatars = Backend::Avatars::AvatarRequests::Instance();
    if (!avatars) return;
    const auto component = Library::ComponentOf(item.component_type);
    avatars->DownloadAvatarByID(
        item.id, component,
        [self, forId, component](const Backend::AvatarData&) {
            // Runs even when the card is gone, and before DownloadEnded checks whether the item is
            // stored.
            Backend::Object3DLoadingTool::getAvatarGLFTorGLBbyType(component, forId);
            if (self) self->DownloadEnded(forId);
        },
        progress, ended);
}
