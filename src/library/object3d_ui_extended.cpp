/*
 * Fills one reusable cell. InitSticker empties it, records the item and picks a path: a still
 * picture from RequestPreview, the preview video, or, for an item still in processing, the file at
 * the image's own URL. Each path that succeeds ends in ShowPicture, which sizes the image and
 * hides the loading logo. Answers come later, so the loading callbacks hold a Ref to the cell and
 * the item's id is compared with id_. ownTexture_ holds only the still texture, which the cell
 * must destroy; pictures from the players are never put in it.
 */
#include "library/object3d_ui_extended.h"

#include "backend/sticker_loading_tool.h"
#include "capture/editor/stickers_panel_controller.h"
#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/image.h"
#include "engine/gui/selectable.h"
#include "engine/media/video_player.h"
#include "library/content_item_toolbar.h"
#include "library/item_kinds.h"
#include "library/remote_media.h"

// Covers the references to the cell's own parts; a new one needs its line here too, or a clone
// keeps the reference it was copied with.
void Object3DUIExtended::Remap(const engine::CloneMap& map) {
    map.Remap(button);
    map.Remap(toolbarB);
    map.Remap(rawImage);
    map.Remap(mainRect);
    map.Remap(LoadingLogo);
}

void Object3DUIExtended::Start() {
    // Bound once, unlike the item button: OpenToolbar reads currContent_ and currAlbum_ at the
    // tap, so it follows the item the cell shows.
    if (toolbarB) toolbarB->onClick.Add(this, &Object3DUIExtended::OpenToolbar);
}

void Object3DUIExtended::OnDestroy() {
    if (ownTexture_) engine::Object::DestroyImmediate(ownTexture_.get());
    players_.Clear();
}

engine::Texture* Object3DUIExtended::shownTexture() const { return rawImage ? rawImage->texture.get() : nullptr; }

void Object3DUIExtended::Clear() {
    players_.Clear();
    if (ownTexture_) engine::Object::DestroyImmediate(ownTexture_.get());
    ownTexture_ = nullptr;
    if (rawImage) {
        rawImage->texture = nullptr;
        // Zero alpha hides the image while it has no texture; ShowPicture sets it back to white.
        rawImage->color = engine::Color{0, 0, 0, 0};
    }
}

void Object3DUIExtended::InitSticker(const Backend::BaseContent& content, const Backend::Album& album,
                                     SelectCallback onStickerSelected) {
    Clear();
    // Allows three repeats after the first request, so one InitSticker asks for a still preview at
    // most four times.
    retriesLeft = 3;
    currContent_ = content;
    currAlbum_ = album;
    id_ = content.id;
    gameObject().SetName("Item-" + std::to_string(id_));  // found by the item it shows
    if (rawImage) rawImage->SetEnabled(false);
    if (LoadingLogo) LoadingLogo->SetActive(true);
    if (button) {
        // The cell is filled again for other items, so the earlier item's listener has to go, or
        // one tap would use both.
        button->onClick.Clear();
        button->onClick.Add([onStickerSelected = std::move(onStickerSelected), content] {
            if (onStickerSelected) onStickerSelected(content);
        });
    }
    if (rawImage) rawImage->color = engine::Color::white;
    gameObject().SetActive(true);
    if (content.image.animated) {
        // Enabled before playing, as the video player is given this image's object; for a still
        // item the image stays disabled until TextureReceived.
        if (rawImage) rawImage->SetEnabled(true);
        if (Library::IsStillProcessing(content.image))
            PlayProcessing();
        else
            PlayPreviewVideo();
        return;
    }
    RequestPreview();
}

void Object3DUIExtended::PlayProcessing() {
    engine::Ref<Object3DUIExtended> self = this;
    const int64_t shown = id_;
    const std::string url = currContent_.image.url;
    // Serves both a failed download and failed playback. The id check keeps a late error from
    // loading the old item's GIF into a cell that has moved on.
    auto fallBack = [self, shown, url](const std::string& error) {
        if (!self || self->id_ != shown) return;
        engine::Log::Info("error received: " + error);
        self->TryLoadAsGif(url);
    };
    if (Library::UrlPathExtension(url) == ".gif") return TryLoadAsGif(url);
    Library::FetchRemoteMedia(
        url, ".mp4",
        [self, shown, fallBack](const std::string& path) {
            if (!self || self->id_ != shown || !self->rawImage) return;
            self->players_.get().PlayVideo(
                self->rawImage->gameObject(), path, false, [] { return false; },
                [self](engine::Texture* texture, int width, int height) {
                    if (self) self->ShowPicture(texture, width, height);
                },
                fallBack);
        },
        fallBack);
}

// The last attempt for an item in processing: it passes no error handler, so a failure here starts
// nothing further.
void Object3DUIExtended::TryLoadAsGif(const std::string& url) {
    engine::Ref<Object3DUIExtended> self = this;
    const int64_t shown = id_;
    Library::FetchRemoteMedia(
        url, ".gif",
        [self, shown](const std::string& path) {
            if (!self || self->id_ != shown) return;
            self->players_.get().PlayGif(
                path, true,
                [self](engine::Texture* texture, int width, int height) {
                    if (self) self->ShowPicture(texture, width, height);
                },
                nullptr);
        },
        nullptr);
}

void Object3DUIExtended::PlayPreviewVideo() {
    auto* tool = StickerLoadingTool::Instance();
    if (!tool) return;
    engine::Ref<Object3DUIExtended> self = this;
    const int64_t shown = id_;
    Backend::Sticker sticker;
    // Copies only the BaseContent part; the other Sticker fields keep their defaults.
    static_cast<Backend::BaseContent&>(sticker) = currContent_;
    tool->GetVideoPreview(
        sticker,
        [self, shown](const std::string& path) {
            // A late answer for an item this cell no longer shows.
            if (!self || self->id_ != shown || !self->rawImage) return;
            self->players_.get().PlayVideo(
                self->rawImage->gameObject(), path, true, [] { return StickersPanelController::IsPanelShown.get(); },
                [self](engine::Texture* texture, int width, int height) {
                    if (self) self->ShowPicture(texture, width, height);
                },
                nullptr);
        },
        nullptr, nullptr);
}

void Object3DUIExtended::RequestPreview() {
    players_.get().StopVideo();
    auto* tool = StickerLoadingTool::Instance();
    if (!tool) return;
    engine::Ref<Object3DUIExtended> self = this;
    Backend::Sticker sticker;
    static_cast<Backend::BaseContent&>(sticker) = currContent_;
    tool->GetTexturePreview(
        sticker,
        [self](engine::Texture2D* texture, int64_t id) {
            // The answer brings its id along, and TextureReceived compares it. When the cell is
            // gone, the texture is destroyed here because no one else takes it over.
            if (self)
                self->TextureReceived(texture, id);
            else if (texture)
                engine::Object::DestroyImmediate(texture);
        },
        nullptr,
        [self](const std::string& message, int64_t id) {
            if (self) self->ErrorGettingTexture(message, id);
        },
        false);
}

void Object3DUIExtended::TextureReceived(engine::Texture2D* texture, int64_t id) {
    if (!texture) return;
    if (id != id_) {
        engine::Object::DestroyImmediate(texture);
        return;
    }
    // Clear comes before the assignment because it destroys whatever ownTexture_ holds. It also
    // makes the image transparent, which ShowPicture undoes.
    Clear();
    ownTexture_ = texture;
    if (rawImage) rawImage->SetEnabled(true);
    ShowPicture(texture, texture->width(), texture->height());
}

void Object3DUIExtended::ErrorGettingTexture(const std::string&, int64_t id) {
    // An error for an earlier item must not use up the retries of the one now shown.
    if (id != id_ || retriesLeft <= 0) return;
    --retriesLeft;
    RequestPreview();
}

void Object3DUIExtended::ShowPicture(engine::Texture* texture, int width, int height) {
    if (!rawImage) return;
    rawImage->texture = texture;
    rawImage->color = engine::Color::white;
    // Without a mainRect the picture is still shown, at the size the image already has.
    if (mainRect)
        Library::SetPreviewSize(*engine::AsRectTransform(rawImage->transform()), *mainRect, width, height, fitType);
    if (LoadingLogo) LoadingLogo->SetActive(false);
}

void Object3DUIExtended::PlaySource() {
    // Does nothing when the players hold no video.
    if (auto* video = players_.get().video()) video->Play();
}

void Object3DUIExtended::StopSource() {
    if (auto* video = players_.get().video()) video->Stop();
}

void Object3DUIExtended::OpenToolbar() { ContentItemToolbar::OpenToolbar.RaiseIfExists(currContent_, currAlbum_); }
