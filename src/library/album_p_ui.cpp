/*
 * Shows one album in a reusable cell and finds a picture for its cover in stages. InitAlbum clears
 * what the cell showed, takes the new record and asks the store for a still cover; when none comes
 * back, CoverReceived plays the processing video or a GIF, and the frame shown is saved as a still
 * under the album and cover ids. Clear raises coverRequest_, and callbacks that compare their
 * request number with it stop when the two differ. Renaming runs from StartRenaming to
 * ApplyNewName, with renaming_ as the guard between them.
 */
#include "library/album_p_ui.h"

#include <algorithm>
#include <cctype>

#include "backend/store/object3d_loading_tool.h"
#include "engine/anim/animator.h"
#include "engine/core/asset.h"
#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/image.h"
#include "engine/gui/input_field.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "library/album_save_tips.h"
#include "library/albums_parser.h"
#include "library/albums_toolbar.h"
#include "library/item_kinds.h"
#include "library/remote_media.h"

namespace {
// Empty text counts as blank, since all_of is true for an empty range. The unsigned char parameter
// matters because isspace is undefined for most negative values, which bytes of non-ASCII text can
// have as plain char.
bool Blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}
}  // namespace

// A cloned cell needs these references to point at its own children instead of the source's, so a
// new reference field of that kind belongs in this list.
void AlbumPUI::Remap(const engine::CloneMap& map) {
    map.Remap(mainRect);
    map.Remap(image);
    map.Remap(publicIcon);
    map.Remap(blinkAnimator);
    map.Remap(mainButton);
    map.Remap(toolbarButton);
    map.Remap(albumName);
    map.Remap(titleInput);
    map.Remap(LoadingLogo);
}

void AlbumPUI::Start() {
    if (!publicListenerInited_ && AlbumsParser::UpdateAlbumPublicState.exists()) {
        publicListenerInited_ = true;
        AlbumsParser::UpdateAlbumPublicState->Add(this, &AlbumPUI::UpdatePublicStateListener);
    }
    if (titleInput) titleInput->onEndEdit.Add(this, &AlbumPUI::ApplyNewName);
}

void AlbumPUI::OnEnable() {
    if (mainButton) mainButton->onClick.Add(this, &AlbumPUI::MainButtonOnClick);
    if (toolbarButton) toolbarButton->onClick.Add(this, &AlbumPUI::ShowToolbar);
}

void AlbumPUI::OnDisable() {
    if (mainButton) mainButton->onClick.Remove(this, &AlbumPUI::MainButtonOnClick);
    if (toolbarButton) toolbarButton->onClick.Remove(this, &AlbumPUI::ShowToolbar);
}

void AlbumPUI::OnDestroy() {
    if (ownTexture_) engine::Object::DestroyImmediate(ownTexture_.get());
    players_.Clear();
}

void AlbumPUI::InitAlbum(AlbumRecord album, SelectCallback onSelected, bool withToolbar) {
    if (!album) return;
    if (AlbumSaveTips::InstanceTimeLeft() > 0) {
        StartBlinkAnimation();
        // The cell can be set up again for other albums, so the flag keeps repeated set-ups from
        // adding the listener twice.
        if (!blinkCallbackInited_ && AlbumSaveTips::stopBlinkingPublicAlbums.exists()) {
            blinkCallbackInited_ = true;
            AlbumSaveTips::stopBlinkingPublicAlbums->Add(this, &AlbumPUI::StopBlinkAnimation);
        }
    }
    // Has to come before LoadCover, which captures the request number raised here.
    Clear();
    renaming_ = false;
    if (titleInput) titleInput->gameObject().SetActive(false);
    id_ = album->id;
    gameObject().SetName("Album-" + std::to_string(id_));  // found by the album it shows
    currentAlbum_ = std::move(album);
    onSelected_ = std::move(onSelected);
    ShowTitle(currentAlbum_->title);
    gameObject().SetActive(true);
    if (publicIcon) publicIcon->SetActive(currentAlbum_->published);
    if (toolbarButton) toolbarButton->gameObject().SetActive(withToolbar && !currentAlbum_->is_default);
    LoadCover();
}

void AlbumPUI::Clear() {
    ++coverRequest_;
    if (ownTexture_) engine::Object::DestroyImmediate(ownTexture_.get());
    ownTexture_ = nullptr;
    players_.Clear();
    if (image) {
        image->texture = nullptr;
        // Fully transparent, so the image without a texture does not draw as a plain block;
        // ShowPicture restores white.
        image->color = engine::Color{0, 0, 0, 0};
    }
    if (LoadingLogo) LoadingLogo->SetActive(true);
}

// A height rendition 300 px wide is taken; at 180 px the width rendition is used if it has a URL,
// else the full file. With no height rendition the full file is returned without looking at the
// width one.
std::string AlbumPUI::CoverRenditionUrl(const Backend::Image& image) {
    const auto& versions = image.versions;
    if (versions.fixed_height_small.url.empty()) return image.url;
    if (versions.fixed_height_small.width >= 256) return versions.fixed_height_small.url;
    if (!versions.fixed_width_small.url.empty()) return versions.fixed_width_small.url;
    return image.url;
}

engine::Texture* AlbumPUI::shownTexture() const { return image ? image->texture.get() : nullptr; }

void AlbumPUI::LoadCover() {
    const Backend::Cover& cover = currentAlbum_->cover;
    if (cover.id.empty() || cover.image.url.empty()) {
        // An album without a cover has nothing to wait for, so the cell stays empty with no logo.
        if (LoadingLogo) LoadingLogo->SetActive(false);
        return;
    }
    auto* store = Backend::Object3DLoadingTool::Instance();
    if (!store) return;
    const uint64_t request = coverRequest_;
    engine::Ref<AlbumPUI> self = this;
    store->GetAlbumCover(
        id_, cover,
        [self, request](engine::Texture2D* texture) {
            // When the cell is gone nothing here can take ownership of the texture, so it is freed
            // at once.
            if (self)
                self->CoverReceived(texture, request);
            else if (texture)
                engine::Object::DestroyImmediate(texture);
        },
        nullptr, nullptr);
}

void AlbumPUI::CoverReceived(engine::Texture2D* texture, uint64_t request) {
    if (request != coverRequest_) {  // a late answer for an album this cell no longer shows
        if (texture) engine::Object::DestroyImmediate(texture);
        return;
    }
    players_.get().StopGif();
    // A still ends the search; a null texture moves on to the media file itself.
    if (texture) {
        ownTexture_ = texture;
        ShowPicture(texture, texture->width(), texture->height());
        return;
    }
    const Backend::Image& picture = currentAlbum_->cover.image;
    // A picture still being processed is played from its main URL, not from the renditions.
    if (Library::IsStillProcessing(picture)) {
        if (Library::UrlPathExtension(picture.url) == ".gif")
            TryLoadAsGif(picture.url, request, true);
        else
            PlayProcessingVideo(picture.url, request);
        return;
    }
    const std::string url = CoverRenditionUrl(picture);
    if (Library::UrlPathExtension(url) == ".gif") TryLoadAsGif(url, request, true);
    // Other kinds show nothing more: the loading logo stays.
}

void AlbumPUI::PlayProcessingVideo(const std::string& url, uint64_t request) {
    engine::Ref<AlbumPUI> self = this;
    // Shared by the download and the player: if either fails, the same URL is tried as a GIF,
    // unless the cell has moved on.
    auto fallBack = [self, url, request](const std::string&) {
        if (self && request == self->coverRequest_) self->TryLoadAsGif(url, request, true);
    };
    Library::FetchRemoteMedia(
        url, ".mp4",
        [self, request, fallBack](const std::string& path) {
            if (!self || request != self->coverRequest_ || !self->image) return;
            self->players_.get().PlayVideo(
                self->image->gameObject(), path, false, [] { return false; },
                [self](engine::Texture* texture, int width, int height) {
                    if (!self) return;
                    self->ShowPicture(texture, width, height);
                    // The cast is unchecked: it relies on the video player handing over a
                    // RenderTexture, where the GIF path expects a Texture2D.
                    if (auto* store = Backend::Object3DLoadingTool::Instance())
                        store->SavePreviewFromTexture(static_cast<engine::RenderTexture&>(*texture), self->id_,
                                                      self->currentAlbum_->cover.id);
                },
                fallBack);
        },
        fallBack);
}

// No failure handler is passed to either step, so a failed GIF leaves the loading logo showing.
void AlbumPUI::TryLoadAsGif(const std::string& url, uint64_t request, bool cache) {
    engine::Ref<AlbumPUI> self = this;
    Library::FetchRemoteMedia(
        url, ".gif",
        [self, request, cache](const std::string& path) {
            if (!self || request != self->coverRequest_) return;
            self->players_.get().PlayGif(
                path, true,
                [self, cache](engine::Texture* texture, int width, int height) {
                    if (!self) return;
                    self->ShowPicture(texture, width, height);
                    auto* store = Backend::Object3DLoadingTool::Instance();
                    if (cache && store)
                        store->SavePreviewFromTexture(static_cast<engine::Texture2D&>(*texture), self->id_,
                                                      self->currentAlbum_->cover.id);
                },
                nullptr);
        },
        nullptr);
}

void AlbumPUI::ShowPicture(engine::Texture* texture, int width, int height) {
    if (!image) return;
    image->texture = texture;
    image->color = engine::Color::white;
    if (mainRect) Library::SetPreviewSize(*engine::AsRectTransform(image->transform()), *mainRect, width, height, fitType);
    if (LoadingLogo) LoadingLogo->SetActive(false);
}

void AlbumPUI::ShowTitle(const std::string& title) {
    if (!albumName) return;
    albumName->SetText(title);
    albumName->gameObject().SetActive(true);
}

void AlbumPUI::StartRenaming(RenameCallback onEndRename) {
    if (!titleInput || !currentAlbum_) return;
    onEndRenaming_ = std::move(onEndRename);
    if (albumName) albumName->gameObject().SetActive(false);
    // Prefilled without notifying, so the old title is not reported as an edit.
    titleInput->SetTextWithoutNotify(currentAlbum_->title);
    titleInput->gameObject().SetActive(true);
    titleInput->SelectAll();
    titleInput->ActivateInputField();
    renaming_ = true;
}

void AlbumPUI::ApplyNewName(std::string text) {
    if (!renaming_ || !currentAlbum_) return;
    // Cleared before the field is hidden, so an end-of-edit event raised by hiding it returns at
    // the guard above.
    renaming_ = false;
    if (titleInput) titleInput->gameObject().SetActive(false);
    if (Blank(text)) {
        ShowTitle(currentAlbum_->title);
        return;
    }
    ShowTitle(text);
    // The shared record is updated before the callback, which therefore finds the new title in it.
    // The text is kept untrimmed.
    currentAlbum_->title = text;
    if (onEndRenaming_) onEndRenaming_(id_, text);
}

void AlbumPUI::ChangePublicStatus(bool isPublic) {
    if (currentAlbum_) currentAlbum_->published = isPublic;
    if (publicIcon) publicIcon->SetActive(isPublic);
}

void AlbumPUI::UpdatePublicStateListener(int64_t albumId, bool isPublic) {
    // The event reaches other subscribed cells as well, so the id decides whether this one
    // changes.
    if (CheckId(albumId)) ChangePublicStatus(isPublic);
}

void AlbumPUI::StartBlinkAnimation() {
    if (blinkAnimator) blinkAnimator->SetBool("Blink", true);
}

void AlbumPUI::StopBlinkAnimation() {
    if (blinkAnimator) blinkAnimator->SetBool("Blink", false);
}

void AlbumPUI::ShowToolbar() {
    if (currentAlbum_) AlbumsToolbar::OpenToolbar.RaiseIfExists(currentAlbum_, this);
}

void AlbumPUI::MainButtonOnClick() {
    if (currentAlbum_ && onSelected_) onSelected_(currentAlbum_);
}
