/*
 * Runs one form for two jobs: naming and tagging a new file before upload, and changing an
 * existing album item. Each ShowPanel overload clears the form, fills its fields without raising
 * change events, and sets one save action while emptying the other, which is how SaveCheck later
 * tells the jobs apart. Save writes the fields into currContent, checks the sign-in and fetches
 * the profile; SaveCheck then calls the edit action or StartUpload. Previews of existing items
 * load through callbacks that can arrive after the form has moved on, so these compare the item's
 * id first.
 */
#include "library/edit_content_info_panel.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "account/account_controll.h"
#include "account/sign_in_switch.h"
#include "backend/sticker_loading_tool.h"
#include "backend/uploads/attachment_upload.h"
#include "backend/uploads/object_uploading_handler.h"
#include "capture/editor/stickers_panel_controller.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/content_size_fitter.h"
#include "engine/gui/image.h"
#include "engine/gui/input_field.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/scrollbar.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "engine/gui/toggle.h"
#include "engine/gui/utf8.h"
#include "library/content_item_toolbar.h"
#include "library/item_kinds.h"
#include "library/picking_panel_header_controller.h"
#include "library/remote_media.h"
#include "library/upload_file_check.h"
#include "maskbuilder/ui/msak_tag.h"
#include "maskbuilder/ui/public_private_choice.h"
#include "backend/analytics/facebook_initializer.h"
#include "hub/link_hub.h"
#include "hub/sharing_hub.h"
#include "ui/popups/error_message_controller.h"

namespace fs = std::filesystem;

namespace {
// The text with its outer white space removed and any byte that is not UTF-8 replaced.
std::string Cleaned(const std::string& text) {
    // Only spaces, tabs and line ends at the edges go: " sea side\r\n" becomes "sea side", and
    // text made of nothing else becomes empty, which callers treat as no title or no tag.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return engine::utf8::Encode(engine::utf8::Decode(text.substr(first, last - first + 1)));
}

void ShowObject(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}
}  // namespace

void EditContentInfoPanel::Awake() {
    if (moreButton) moreButton->onClick.Add(this, &EditContentInfoPanel::ShowMorePanel);
    if (copyLinkB) copyLinkB->onClick.Add(this, &EditContentInfoPanel::CopyLink);
    // The template serves just as a source for addHashTagOnEnd, which copies it and has to switch
    // each copy on.
    if (chipTemplate) chipTemplate->gameObject().SetActive(false);
}

// Runs when the object is switched off, as HidePanel does, so a closed form keeps no listeners or
// players. Resetting wasTitleSelected lets the next opening select the title again.
void EditContentInfoPanel::OnDisable() {
    Listen(false);
    players_.Clear();
    wasTitleSelected = false;
}

namespace {
// Adds or removes one listener of the form.
template <class Event, class Method>
void BindListener(bool on, Event& event, EditContentInfoPanel* form, Method method) {
    if (on)
        event.Add(form, method);
    else
        event.Remove(form, method);
}
}  // namespace

void EditContentInfoPanel::Listen(bool on) {
    // ShowPanel may be called on a form that is already open. Without this test each listener
    // would be added a second time, and one tap on the save button would run Save twice.
    if (bound_ == on) return;
    bound_ = on;
    if (addHashTag) BindListener(on, addHashTag->onClick, this, &EditContentInfoPanel::addHashTagAction);
    if (newHashTagIF) {
        BindListener(on, newHashTagIF->onEndEdit, this, &EditContentInfoPanel::addHashTagOnEnd);
        BindListener(on, newHashTagIF->onValueChanged, this, &EditContentInfoPanel::HashtagInputValueChanged);
    }
    if (tileIF) BindListener(on, tileIF->onValueChanged, this, &EditContentInfoPanel::TitleChanged);
    if (saveBtn) BindListener(on, saveBtn->onClick, this, &EditContentInfoPanel::Save);
    if (RedistributeToggle) BindListener(on, RedistributeToggle->onValueChanged, this, &EditContentInfoPanel::RedistributeChanged);
    if (publicPrivateSwitch)
        BindListener(on, publicPrivateSwitch->onValueChanged, this, &EditContentInfoPanel::PublicPrivateChange);
}

// ---- opening ----

void EditContentInfoPanel::ClearForm() {
    players_.Clear();
    // Holds just the still textures the form must destroy itself. Video and GIF textures are never
    // put here; they come from players_, cleared above.
    if (ownPreview_) engine::Object::DestroyImmediate(ownPreview_.get());
    ownPreview_ = nullptr;
    ShowObject(LoadingLogo, true);
    if (previewImage) {
        previewImage->texture = nullptr;
        previewImage->color = engine::Color{0.1f, 0.1f, 0.1f, 1};
    }
    if (tileIF) tileIF->SetTextWithoutNotify("");
    if (newHashTagIF) newHashTagIF->SetTextWithoutNotify("");
    // The loop ends because Delete calls back into RemoveTag, which erases the chip from tags_. A
    // reference whose chip is already gone cannot do that, so it is popped directly.
    while (!tags_.empty()) {
        engine::Ref<msakTag> last = tags_.back();
        if (last)
            last->Delete();  // runs RemoveTag
        else
            tags_.pop_back();
    }
    if (isMaskPart) isMaskPart->SetIsOnWithoutNotify(false);
    retriesLeft = 3;
    // The fields were emptied without events and the chips are gone, so the lock and the add
    // button have to be worked out again here.
    UpdateTagLock();
}

void EditContentInfoPanel::Open(const Backend::Album& album) {
    currAlbum = album;
    if (saveButtonLable) saveButtonLable->SetText(album.published ? "Publish" : "Save");
    // Fills in a profile just when the form has none yet; Save later replaces it with the one it
    // fetches.
    if (!uProfile && aControll && aControll->currentProfile) uProfile = aControll->currentProfile;
}

// Opens the form for a file that is not uploaded yet. currContent stays empty until Save creates
// it, and the more button is hidden because there is no item whose link could be copied.
void EditContentInfoPanel::ShowPanel(UploadAction saveAction, const std::string& path, const Backend::Album& album) {
    ClearForm();
    currentPath = path;
    currContent.reset();
    Open(album);
    LoadFilePreview(path);
    SaveActionA = nullptr;
    SaveActionNewImage = std::move(saveAction);
    Listen(true);
    HideMorePanel();
    if (moreButton) moreButton->gameObject().SetActive(false);
    if (RedistributeToggle) {
        RedistributeToggle->SetIsOnWithoutNotify(album.published);
        RedistributeToggle->gameObject().SetActive(album.published);
    }
    ShowObject(publicPart, album.published);
    if (publicPrivateSwitch) publicPrivateSwitch->SetValueWithoutNotify(album.published ? 0.0f : 1.0f);
    // The file name without folder and extension is the suggested title: "/photos/cat.png" gives
    // "cat".
    if (tileIF) tileIF->SetTextWithoutNotify(fs::path(path).stem().string());
    inited = true;
    gameObject().SetActive(true);
    // The title is selected once per opening. A second ShowPanel on a form that is still open
    // leaves the selection alone, because the flag is cleared in OnDisable.
    if (tileIF && !wasTitleSelected) {
        wasTitleSelected = true;
        tileIF->SelectAll();
    }
    UpdateStatusLine();
}

void EditContentInfoPanel::ShowPanel(EditAction saveAction, const Backend::BaseContent& content,
                                     const Backend::Album& album) {
    ClearForm();
    currentPath.clear();
    // Must be set before LoadItemPreview: the still preview reads the item from currContent, and
    // the loading callbacks compare their id with it.
    currContent = content;
    Open(album);
    LoadItemPreview(content);
    SaveActionA = std::move(saveAction);
    SaveActionNewImage = nullptr;
    if (tileIF) tileIF->SetTextWithoutNotify(content.title);
    for (const std::string& tag : content.tags) {
        const std::string text = Cleaned(tag);
        // Blank tags and those past kMaxTags get no chip. Since Save rebuilds the tag list from
        // the chips, such tags are also absent from the record it passes on.
        if (text.empty() || static_cast<int>(tags_.size()) >= kMaxTags) continue;
        addHashTagOnEnd(text);
    }
    Listen(true);
    if (RedistributeToggle) {
        RedistributeToggle->SetIsOnWithoutNotify(album.published);
        RedistributeToggle->gameObject().SetActive(album.published);
    }
    ShowObject(publicPart, album.published);
    if (publicPrivateSwitch) publicPrivateSwitch->SetValueWithoutNotify(album.published ? 0.0f : 1.0f);
    HideMorePanel();
    if (moreButton) moreButton->gameObject().SetActive(true);
    inited = true;
    gameObject().SetActive(true);
    if (tileIF && !wasTitleSelected) {
        wasTitleSelected = true;
        tileIF->SelectAll();
    }
    UpdateStatusLine();
}

void EditContentInfoPanel::HidePanel() { gameObject().SetActive(false); }

// ---- previews ----

engine::Texture* EditContentInfoPanel::shownPreview() const {
    return previewImage ? previewImage->texture.get() : nullptr;
}

// Shows a local file by its extension. SizePreview is what removes the loading logo and the dark
// tint set by ClearForm, so a file that is refused or cannot be decoded keeps both.
void EditContentInfoPanel::LoadFilePreview(const std::string& path) {
    if (std::string refused = Library::CheckUploadPath(path); !refused.empty()) {
        engine::Log::Warning("No preview of " + fs::path(path).filename().string() + ": " + refused);
        return;
    }
    const std::string ext = Library::LowerKind(fs::path(path).extension().string());
    engine::Ref<EditContentInfoPanel> self = this;
    auto shown = [self](engine::Texture* texture, int width, int height) {
        if (self) self->SizePreview(texture, width, height);
    };
    if (StickerLoadingTool::IsImage(ext)) {
        auto bytes = engine::files::ReadFile(path);
        // The texture exists before the bytes are known to be good, so the failure branch has to
        // destroy it. ownPreview_ takes it over only after decoding, and the size is read then
        // too.
        auto& texture = engine::AssetStore::Create<engine::Texture2D>(2, 2);
        if (!bytes || !texture.LoadImage(*bytes)) {
            engine::Object::DestroyImmediate(&texture);
            return;
        }
        ownPreview_ = &texture;
        shown(&texture, texture.width(), texture.height());
    } else if (StickerLoadingTool::isVideo(ext)) {
        if (previewImage)
            players_.get().PlayVideo(previewImage->gameObject(), path, true,
                                     [] { return StickersPanelController::IsPanelShown.get(); }, shown, nullptr);
    } else if (StickerLoadingTool::isGif(ext)) {
        players_.get().PlayGif(path, false, shown, nullptr);
    }
}

void EditContentInfoPanel::LoadItemPreview(const Backend::BaseContent& content) {
    auto* tool = StickerLoadingTool::Instance();
    if (!tool) return;
    engine::Ref<EditContentInfoPanel> self = this;
    const int64_t id = content.id;
    // Still items take the simpler path, which has its own retries. Animated ones ask for a video
    // first and keep the GIF at the image address as the fallback.
    if (!content.image.animated) return RequestStillPreview(true);
    Backend::Sticker sticker;
    // Copies just the BaseContent part, because the loading tool takes a Sticker; the fields that
    // Sticker adds keep their defaults.
    static_cast<Backend::BaseContent&>(sticker) = content;
    const std::string gifUrl = content.image.url;
    auto shown = [self](engine::Texture* texture, int width, int height) {
        if (self) self->SizePreview(texture, width, height);
    };
    // Handed to PlayVideo as its last callback. The id is tested on entry and again after the
    // download, since the form may have been closed or opened for another item during either wait.
    auto asGif = [self, id, gifUrl, shown](const std::string&) {
        if (!self || !self->currContent || self->currContent->id != id) return;
        Library::FetchRemoteMedia(gifUrl, ".gif",
                                  [self, id, shown](const std::string& path) {
                                      if (self && self->currContent && self->currContent->id == id)
                                          self->players_.get().PlayGif(path, false, shown, nullptr);
                                  },
                                  nullptr);
    };
    tool->GetVideoPreview(
        sticker,
        [self, id, shown, asGif](const std::string& path) {
            if (!self || !self->currContent || self->currContent->id != id || !self->previewImage) return;
            self->players_.get().PlayVideo(self->previewImage->gameObject(), path, true,
                                           [] { return StickersPanelController::IsPanelShown.get(); }, shown, asGif);
        },
        nullptr, nullptr);
}

// Asks for the picture of the item in currContent and calls itself again on failure. The first
// request comes with fullPreview true, the repeats with false.
void EditContentInfoPanel::RequestStillPreview(bool fullPreview) {
    auto* tool = StickerLoadingTool::Instance();
    if (!tool || !currContent) return;
    engine::Ref<EditContentInfoPanel> self = this;
    Backend::Sticker sticker;
    static_cast<Backend::BaseContent&>(sticker) = *currContent;
    tool->GetTexturePreview(
        sticker,
        [self](engine::Texture2D* texture, int64_t id) {
            // The callback receives a texture nobody else here will free, so one that arrives too
            // late for its item is destroyed instead of being dropped.
            if (!self || !self->currContent || self->currContent->id != id) {
                if (texture) engine::Object::DestroyImmediate(texture);
                return;
            }
            // Reopening the form on the same item can bring two answers with a matching id, so the
            // texture from the earlier one is freed before its reference is replaced.
            if (self->ownPreview_) engine::Object::DestroyImmediate(self->ownPreview_.get());
            self->ownPreview_ = texture;
            self->SizePreview(texture, texture->width(), texture->height());
        },
        nullptr,
        [self](const std::string&, int64_t id) {
            // ClearForm sets retriesLeft to 3, so one opening normally sends at most four
            // requests: the first and three repeats. A failure that belongs to another item does
            // not use up a retry.
            if (!self || !self->currContent || self->currContent->id != id || self->retriesLeft <= 0) return;
            --self->retriesLeft;
            self->RequestStillPreview(false);
        },
        fullPreview);
}

// Fits the shorter side to previewShortSide and keeps the proportions. With a short side of 300, a
// 1600 x 800 picture becomes 600 x 300 and an 800 x 1600 one 300 x 600. Sizes of zero or less are
// ignored, which also keeps the divisions valid.
void EditContentInfoPanel::SizePreview(engine::Texture* texture, int width, int height) {
    if (!previewImage || width <= 0 || height <= 0) return;
    previewImage->texture = texture;
    auto* rect = engine::AsRectTransform(previewImage->transform());
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float pw = w < h ? previewShortSide : previewShortSide * w / h;
    const float ph = w < h ? previewShortSide * h / w : previewShortSide;
    if (rect) {
        rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, pw);
        rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, ph);
    }
    previewImage->color = engine::Color::white;
    ShowObject(LoadingLogo, false);
}

// ---- controls ----

void EditContentInfoPanel::UpdateStatusLine() {
    if (!ItemStatusText) return;
    const std::string title = tileIF ? tileIF->text() : std::string();
    ItemStatusText->SetText(title + " " + (currAlbum.published ? statusFree : statusPrivate));
}

void EditContentInfoPanel::TitleChanged(std::string) { UpdateStatusLine(); }

void EditContentInfoPanel::RedistributeChanged(bool value) { canRedistribute = value; }

void EditContentInfoPanel::PublicPrivateChange(float value) {
    isPublic = ShowPublicPrivateChoice(value, {publicPart.get(), privatePart.get(), publicText.get(), privateText.get(),
                                               saveButtonLable.get(), active, inactive});
}

void EditContentInfoPanel::HashtagInputValueChanged(std::string text) {
    // Below the tag limit the add button follows the typed text; at the limit it stays off
    // whatever is typed.
    if (addHashTag) addHashTag->SetInteractable(!text.empty() && !tagsLocked_);
}

void EditContentInfoPanel::addHashTagAction() {
    if (newHashTagIF) addHashTagOnEnd(newHashTagIF->text());
}

// Shared by the end of typing, the add button and the opening of an existing item. When the limit
// is reached the typed text is left in the field; otherwise the field is emptied, even if the tag
// was already there.
void EditContentInfoPanel::addHashTagOnEnd(std::string typed) {
    const std::string text = Cleaned(typed);
    if (!text.empty() && !tagsLocked_) {
        // The comparison is exact after cleaning, so "sea" and " sea " are the same tag while
        // "Sea" is another one.
        const bool known = std::any_of(tags_.begin(), tags_.end(),
                                       [&](const engine::Ref<msakTag>& t) { return t && t->GetTagString() == text; });
        if (!known && chipTemplate && hashTagContent) {
            auto& copy = engine::GameObject::Instantiate(chipTemplate->gameObject(), &hashTagContent->transform());
            copy.SetActive(true);
            auto* chip = copy.GetComponent<msakTag>();
            engine::Ref<EditContentInfoPanel> self = this;
            chip->Init(text, [self](msakTag* removed) {
                if (self) self->RemoveTag(removed);
            });
            // New chips go to the front: adding "a" and then "b" gives the order b, a. PlaceChips
            // then carries this order over to the screen, and TagTexts returns it on saving.
            tags_.insert(tags_.begin(), chip);
            PlaceChips();
            copy.transform().SetLocalScale({1, 1, 1});
            if (hashTagScrollView) {
                if (auto* fitter = hashTagContent->GetComponent<engine::ContentSizeFitter>()) fitter->SetEnabled(true);
                hashTagScrollView->SetActive(true);
            }
        }
        if (newHashTagIF) newHashTagIF->SetTextWithoutNotify("");
        // The field was emptied without an event, so HashtagInputValueChanged does not run and the
        // button must be switched off here.
        if (addHashTag) addHashTag->SetInteractable(false);
    }
    UpdateTagLock();
}

void EditContentInfoPanel::PlaceChips() {
    for (size_t i = 0; i < tags_.size(); ++i)
        if (tags_[i]) tags_[i]->transform().SetSiblingIndex(static_cast<int>(i));
}

// Has to run after each change of tags_, because addHashTagOnEnd and HashtagInputValueChanged rely
// on tagsLocked_ instead of counting. Removing a chip from a full list opens the field again.
void EditContentInfoPanel::UpdateTagLock() {
    const bool full = static_cast<int>(tags_.size()) >= kMaxTags;
    tagsLocked_ = full;
    if (newHashTagIF) newHashTagIF->SetInteractable(!full);
    if (addHashTag) addHashTag->SetInteractable(!full && newHashTagIF && !newHashTagIF->text().empty());
}

// Called by a chip that is being deleted, from the user's side or from ClearForm. References to
// chips that no longer exist are erased in the same pass, so they do not count towards the limit.
void EditContentInfoPanel::RemoveTag(msakTag* chip) {
    tags_.erase(std::remove_if(tags_.begin(), tags_.end(),
                               [&](const engine::Ref<msakTag>& t) { return !t || t.get() == chip; }),
                tags_.end());
    if (tags_.empty()) ShowObject(hashTagScrollView, false);
    UpdateTagLock();
}

std::vector<std::string> EditContentInfoPanel::TagTexts() const {
    std::vector<std::string> texts;
    for (const auto& t : tags_)
        if (t) texts.push_back(t->GetTagString());
    return texts;
}

void EditContentInfoPanel::ShowMorePanel() { ShowObject(morePanel, true); }
void EditContentInfoPanel::HideMorePanel() { ShowObject(morePanel, false); }

void EditContentInfoPanel::CopyLink() {
    // For a new file there is no record before the first Save that passes the title check, and the
    // call then just closes the menu.
    if (currContent) {
        if (currContent->web_page_url.empty()) currContent->web_page_url = siteRootUrl;
        if (auto* links = LinkHub::Instance.get()) links->CopyLink(*currContent);
    }
    HideMorePanel();
}

// ---- saving ----

void EditContentInfoPanel::Save() {
    const std::string title = Cleaned(tileIF ? tileIF->text() : std::string());
    if (title.empty()) {
        if (titleMissingN) titleMissingN->ShowMessage(std::nullopt, true);
        return;
    }
    // A new file gets its record here. It survives a save that stops at one of the checks below,
    // so the next attempt fills the same record again.
    if (!currContent) currContent.emplace();
    currContent->title = title;
    currContent->tags = TagTexts();
    currContent->can_edit = RedistributeToggle && RedistributeToggle->isOn();
    if (!aControll) {
        engine::Log::Error("The info form has no account client");
        return;
    }
    if (!aControll->IsLoggedIn()) {
        // The form stays open with its fields intact. No callbacks are passed to the sign-in, so
        // saving does not resume by itself and the user presses the button again.
        if (signInSwitch) signInSwitch->TryLogin(nullptr, nullptr, kSignInMessage, false);
        return;
    }
    engine::Ref<EditContentInfoPanel> self = this;
    // SaveCheck judges the profile delivered here and not the copy taken at opening, which may
    // predate the activation of the account.
    aControll->GetProfile(nullptr,
                          [self](const Backend::UserProfile& profile) {
                              if (!self) return;
                              self->uProfile = profile;
                              self->SaveCheck();
                          },
                          false);
}

void EditContentInfoPanel::SaveCheck() {
    if (!uProfile || !uProfile->IsActivated()) {
        // Returns before HidePanel, so the form and what was typed remain while the activation
        // notice is shown.
        ShowObject(activateAccount, true);
        return;
    }
    if (SaveActionA) {
        // Called through a copy: an action that opens the form again assigns SaveActionA, which
        // would otherwise destroy the function while it is running.
        auto action = SaveActionA;
        action(*currContent);
    } else if (SaveActionNewImage) {
        StartUpload();
    }
    // The form closes without waiting for the service. Later results reach the user through the
    // action's own messages or the popup captured in StartUpload.
    HidePanel();
}

void EditContentInfoPanel::StartUpload() {
    // Captured on its own instead of through the form, which is already hidden when upload errors
    // arrive and may even be gone; the popup is tested before use.
    engine::Ref<ErrorMessageController> popup = errorMessage;
    auto fail = [popup](const std::string& error) {
        engine::Log::Warning("Album upload failed: " + error);
        if (popup) popup->ShowMessage(error, true);
    };
    // LoadFilePreview merely logs a refusal and leaves the form usable, so this second check is
    // what stops a refused file from being uploaded.
    if (std::string refused = Library::CheckUploadPath(currentPath); !refused.empty()) return fail(refused);
    // Filled through a reference to this local variable, so the code depends on LoadDataFromFile
    // calling back before it returns. If it stays empty, no upload is started.
    std::optional<Backend::AttachmentUpload::AttachmentData> data;
    Backend::AttachmentUpload::LoadDataFromFile(
        currentPath, [&](const Backend::AttachmentUpload::AttachmentData& d) { data = d; }, fail);
    if (!data) return;
    const std::string ext = Library::LowerKind(fs::path(currentPath).extension().string());
    // The first matching test decides, so GIF comes before video and picture; an extension none of
    // them accepts gives an empty kind.
    const std::string kind = StickerLoadingTool::isGif(ext)     ? "Gif"
                             : StickerLoadingTool::isVideo(ext) ? "Video"
                             : StickerLoadingTool::IsImage(ext) ? "Photo"
                                                                : "";
    FacebookInitializer::AddedToAlbumE.RaiseIfExists(std::to_string(currContent->id), kind, 0.0f, currAlbum);
    Backend::ObjectUploadingHandler::ImageUpload upload{currentPath,        data->width,         data->height,
                                                       currContent->tags, currContent->title, 0,
                                                       currContent->can_edit, currAlbum.id};
    auto* handler = Backend::ObjectUploadingHandler::CreateInstance(upload);
    // The handler keeps its own copy, because the form may be opened for another file, and its
    // action replaced, while this upload is still running.
    UploadAction onSuccess = SaveActionNewImage;
    handler->OnUploaded.Add([onSuccess](const Backend::ObjectUploadingHandler::Response& response,
                                        Backend::ObjectUploadingHandler::AccessType) {
        if (onSuccess) onSuccess(response);
    });
    handler->OnError.Add([fail](const std::string& error) { fail(error); });
    // The page and the headers are told last, when the handler exists and its listeners are in
    // place.
    if (auto* page = engine::GameObject::FindObjectOfType<SharingHub>()) page->UploadStarted();
    for (auto* header : engine::GameObject::FindObjectsOfType<PickingPanelHeaderController>()) header->UpdateUploader();
}
