/*
 * Runs the picker's cells, which show a sticker's preview and report clicks.
 * StickerUI::InitSticker resets the cell, then asks the loading tool for a video file or a still
 * texture; the answers come back through OnVideoPath or TextureReceived and are dropped if the
 * cell's id has changed since. The cell owns its texture and video surface and destroys them on
 * refill and in OnDestroy. The panel's shown and hidden events start and stop its video.
 * VideoStickerUI is a simpler cell that uses a player it is given and has no still picture.
 */
#include "capture/editor/picker/sticker_ui.h"

#include "backend/sticker_loading_tool.h"
#include "capture/editor/stickers_panel_controller.h"
#include "engine/core/asset.h"
#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "engine/media/video_player.h"

namespace {
bool HasImageRecord(const Backend::Sticker& s) {
    const auto& v = s.image.versions;
    return !s.image.url.empty() || !v.fixed_height_small.url.empty() || !v.fixed_width_small.url.empty() ||
           !v.fixed_large.url.empty();
}
template <class T>
void Show(const engine::Ref<T>& ref, bool shown) {
    if (T* c = ref.get()) c->gameObject().SetActive(shown);
}
}  // namespace

// Player, texture, surface and the listening flag are left out: the source cell owns the first
// three and destroys them itself, and the copy has to subscribe on its own.
StickerUI::StickerUI(const StickerUI& other)
    : PoolableElement(other), button(other.button), rawImage(other.rawImage),
      loadingProgress(other.loadingProgress), mainRect(other.mainRect) {}

void StickerUI::Remap(const engine::CloneMap& map) {
    map.Remap(button);
    map.Remap(rawImage);
    map.Remap(loadingProgress);
    map.Remap(mainRect);
}

void StickerUI::InitSticker(const Backend::Sticker* sticker, Selected onStickerSelected) {
    if (!sticker) return;
    // The first request plus 3 retries make at most 4 requests for one still.
    retriesLeft = 3;
    currentSticker = *sticker;
    id = sticker->id;
    StickerSelected = std::move(onStickerSelected);
    Show(loadingProgress, true);
    if (auto* loader = loadingProgress.get()) loader->SetFillAmount(0);
    Show(rawImage, false);
    // The player goes before the surface it draws into.
    if (auto* p = player_.get()) {
        p->Stop();
        engine::Object::DestroyImmediate(p);
    }
    player_.reset();
    DropVideoSurface();
    DropTexture();
    if (auto* b = button.get()) {
        // Clearing first keeps a refilled cell from reporting one click several times.
        b->onClick.Clear();
        b->onClick.Add(this, &StickerUI::StickerClicked);
    }
    // Subscribed once, however often the cell is refilled; OnDestroy uses the flag to know whether
    // to unsubscribe.
    if (!listening_) {
        listening_ = true;
        StickersPanelController::PanelShown.Create().Add(this, &StickerUI::PlaySource);
        StickersPanelController::PanelHidden.Create().Add(this, &StickerUI::StopSource);
    }
    // Without any picture url nothing is requested and the activation at the end is not reached,
    // so here the caller decides whether the cell is visible.
    if (!HasImageRecord(*sticker)) return;
    StickerLoadingTool* tool = StickerLoadingTool::Instance();
    if (tool && sticker->image.animated) {
        // The answer may come after the cell is destroyed or refilled: the Ref covers the first
        // case, forId the second.
        engine::Ref<StickerUI> self(this);
        const int64_t forId = id;
        tool->GetVideoPreview(
            *sticker, [self, forId](const std::string& path) { if (self) self->OnVideoPath(path, forId); },
            [self, forId](float f) {
                if (self && self->id == forId && self->loadingProgress) self->loadingProgress->SetFillAmount(f);
            },
            [self, forId](const std::string&) {
                if (self && self->id == forId) Show(self->loadingProgress, false);
            });
    } else if (tool) {
        RequestStill(true);
    }
    gameObject().SetActive(true);
}

void StickerUI::RequestStill(bool showProgress) {
    StickerLoadingTool* tool = StickerLoadingTool::Instance();
    if (!tool) return;
    engine::Ref<StickerUI> self(this);
    const int64_t forId = id;
    // Left empty for a retry, so the loader keeps its fill instead of starting over.
    StickerLoadingTool::ProgressCallback progress;
    if (showProgress)
        progress = [self, forId](float f) {
            if (self && self->id == forId && self->loadingProgress) self->loadingProgress->SetFillAmount(f);
        };
    tool->GetTexturePreview(
        currentSticker,
        [self](engine::Texture2D* t, int64_t tid) {
            // The texture belongs to whoever receives it, so with the cell gone the callback has
            // to destroy it.
            if (self)
                self->TextureReceived(t, tid);
            else if (t)
                engine::Object::DestroyImmediate(t);
        },
        progress,
        [self](const std::string& message, int64_t tid) {
            if (self) self->ErrorGettingTexture(message, tid);
        });
}

void StickerUI::TextureReceived(engine::Texture2D* texture, int64_t textureId) {
    if (textureId != id) {  // the cell was refilled meanwhile
        if (texture) engine::Object::DestroyImmediate(texture);
        return;
    }
    Show(loadingProgress, false);
    if (!texture) return;
    // Frees an earlier still for the same id, which passes the check above too.
    DropTexture();
    texture_ = texture;
    if (auto* raw = rawImage.get()) {
        raw->texture = texture;
        raw->gameObject().SetActive(true);
    }
}

void StickerUI::ErrorGettingTexture(const std::string& message, int64_t textureId) {
    // A late failure for an earlier sticker must not use up the retries of this one.
    if (textureId != id) return;
    // retriesLeft goes 3, 2, 1, 0; the fourth failure is logged and hides the loader.
    if (retriesLeft > 0) {
        --retriesLeft;
        RequestStill(false);
        return;
    }
    engine::Log::Warning("The preview of sticker " + std::to_string(textureId) + " failed: " + message);
    Show(loadingProgress, false);
}

void StickerUI::OnVideoPath(const std::string& path, int64_t forId) {
    if (forId != id) return;  // an answer for an older sticker
    engine::RawImage* raw = rawImage.get();
    if (!raw) return;
    // The listener is added along with the player, so a second path reuses both without doubling
    // it.
    if (!player_) {
        // On the cell: the preview surface stays hidden (and would not update a player) until the
        // video is prepared.
        auto& p = gameObject().AddComponent<engine::VideoPlayer>();
        p.prepareCompleted.Add([this](engine::VideoPlayer*) { OnVideoPrepared(); }, this);
        player_ = &p;
    }
    player_->isLooping = true;
    player_->audioOutputMode = engine::VideoAudioOutputMode::None;
    player_->source = engine::VideoSource::Url;
    player_->url = path;
    player_->Prepare();
    Show(loadingProgress, false);
}

void StickerUI::OnVideoPrepared() {
    engine::VideoPlayer* p = player_.get();
    engine::RawImage* raw = rawImage.get();
    if (!p || !raw) return;
    // The player draws into a picture of the video's size, which the preview surface shows.
    if (p->width() > 0 && p->height() > 0) {
        // Preparing again at the same size keeps the surface. A new size replaces it, and
        // targetTexture is set right after, so the player does not keep the destroyed one.
        if (!videoSurface_ || videoSurface_->width() != p->width() || videoSurface_->height() != p->height()) {
            DropVideoSurface();
            auto& surface = engine::AssetStore::Create<engine::RenderTexture>(p->width(), p->height(), 0);
            surface.Create();
            videoSurface_ = &surface;
        }
        p->targetTexture = videoSurface_.get();
        raw->texture = videoSurface_.get();
    }
    raw->gameObject().SetActive(true);
    if (auto* area = mainRect.get(); area && p->width() > 0 && p->height() > 0) {
        const engine::Rect cell = area->rect();
        const float aspect = static_cast<float>(p->width()) / static_cast<float>(p->height());
        // In a 100 by 100 cell a 200 by 400 video gets 100 by 200 (100 / 0.5) and a 400 by 200 one
        // gets 200 by 100, so the short side fills the cell and the long side overhangs. A square
        // video takes the second form.
        engine::Vector2 size = p->width() < p->height() ? engine::Vector2{cell.width, cell.width / aspect}
                                                          : engine::Vector2{cell.height * aspect, cell.height};
        if (auto* rt = engine::AsRectTransform(raw->transform())) {
            // Saved once, before the first resize; DropVideoSurface restores and clears it, so a
            // new surface again starts from the laid-out size.
            if (!stillSizeDelta_) stillSizeDelta_ = rt->sizeDelta();
            rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, size.x);
            rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, size.y);
        }
    }
    // A video that gets ready behind a hidden panel waits; PanelShown starts it through
    // PlaySource.
    if (StickersPanelController::IsPanelShown.get())
        p->Play();
    else
        p->Stop();
}

engine::VideoPlayer* StickerUI::player() const { return player_.get(); }

void StickerUI::StickerClicked() {
    if (StickerSelected) StickerSelected(currentSticker);
}

void StickerUI::PlaySource() {
    if (auto* p = player_.get(); p && !p->url.empty()) p->Play();
}

void StickerUI::StopSource() {
    if (auto* p = player_.get()) p->Stop();
}

// Covers a cell switched on again while the panel is already shown, when PanelShown has gone by.
void StickerUI::OnEnable() {
    if (auto* p = player_.get(); p && !p->url.empty() && StickersPanelController::IsPanelShown.get()) {
        p->audioOutputMode = engine::VideoAudioOutputMode::None;
        p->Play();
    }
}

// The picture is detached only if it still shows this texture, as a video surface may have taken
// its place, and this happens before the texture is destroyed.
void StickerUI::DropTexture() {
    if (auto* raw = rawImage.get(); raw && raw->texture.get() == texture_.get()) raw->texture.reset();
    if (texture_) engine::Object::DestroyImmediate(texture_.get());
    texture_.reset();
}

void StickerUI::DropVideoSurface() {
    auto* raw = rawImage.get();
    if (auto* rt = raw ? engine::AsRectTransform(raw->transform()) : nullptr; rt && stillSizeDelta_)
        rt->SetSizeDelta(*stillSizeDelta_);  // a still fills the surface as laid out
    stillSizeDelta_.reset();
    if (!videoSurface_) return;
    if (raw && raw->texture.get() == videoSurface_.get()) raw->texture.reset();
    engine::Object::DestroyImmediate(videoSurface_.get());
    videoSurface_.reset();
}

void StickerUI::OnDestroy() {
    if (listening_) {
        if (auto* e = StickersPanelController::PanelShown.get()) e->Remove(this, &StickerUI::PlaySource);
        if (auto* e = StickersPanelController::PanelHidden.get()) e->Remove(this, &StickerUI::StopSource);
    }
    DropVideoSurface();
    DropTexture();
}

VideoStickerUI::VideoStickerUI(const VideoStickerUI& other)
    : PoolableElement(other), player(other.player), button(other.button), rawImage(other.rawImage),
      loadingProgress(other.loadingProgress) {}

void VideoStickerUI::Remap(const engine::CloneMap& map) {
    map.Remap(player);
    map.Remap(button);
    map.Remap(rawImage);
    map.Remap(loadingProgress);
}

void VideoStickerUI::InitSticker(const Backend::Sticker& sticker, StickerUI::Selected onStickerSelected) {
    Show(loadingProgress, true);
    // The callbacks below compare against this id, so an answer for an earlier sticker is ignored.
    id_ = sticker.id;
    if (StickerLoadingTool* tool = StickerLoadingTool::Instance()) {
        engine::Ref<VideoStickerUI> self(this);
        const int64_t forId = id_;
        tool->GetVideoPreview(
            sticker,
            [self, forId](const std::string& path) {
                if (!self || self->id_ != forId) return;
                if (auto* p = self->player.get()) {
                    p->source = engine::VideoSource::Url;
                    p->url = path;
                    p->isLooping = true;
                    p->prepareCompleted.Add(
                        [self](engine::VideoPlayer*) { Show(self->rawImage, true); }, self.get());
                    p->Prepare();
                }
                Show(self->loadingProgress, false);
            },
            [self, forId](float f) {
                if (self && self->id_ == forId && self->loadingProgress) self->loadingProgress->SetFillAmount(f);
            },
            [self, forId](const std::string&) {
                if (self && self->id_ == forId) Show(self->loadingProgress, false);
            });
    }
    if (auto* b = button.get()) {
        b->onClick.Clear();
        // Captures a copy of the sticker, so the caller's record need not outlive the call; with
        // an empty callback the click does nothing.
        b->onClick.Add([sticker, cb = std::move(onStickerSelected)] { if (cb) cb(sticker); }, this);
    }
    gameObject().SetActive(true);
}

void VideoStickerUI::Deactivate() {
    if (auto* p = player.get()) p->Stop();
    gameObject().SetActive(false);
    // Drops the handler with its captured sticker and callback, so a cell put aside does not keep
    // them.
    if (auto* b = button.get()) b->onClick.Clear();
}
