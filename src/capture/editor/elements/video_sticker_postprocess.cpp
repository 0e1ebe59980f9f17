/*
 * Plays a downloaded GIF as a sticker element. SetLoadingProgress fills the loader while the file
 * arrives; SetVideoClip then starts the player and the WaitForPlayer routine, which binds the
 * texture, sizes the element and hides the loader once a playing texture exists. Element and
 * player are tied only by the GUID in playerID_, so lookup, cloning and release all depend on that
 * key.
 */
#include "capture/editor/elements/video_sticker_postprocess.h"

#include <algorithm>
#include <cstdio>

#include "capture/editor/elements/element_sizing.h"
#include "engine/core/clone_map.h"
#include "engine/core/guid.h"
#include "engine/core/log.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/image.h"
#include "engine/media/gif_player.h"

// OnDestroy releases by key, so a copy sharing it would take the original's player down with it.
std::unique_ptr<engine::Component> VideoStickerPostprocess::Clone() const {
    auto copy = CloneAs<VideoStickerPostprocess>();
    static_cast<VideoStickerPostprocess&>(*copy).playerID_.clear();  // each copy plays under its own key
    return copy;
}

void VideoStickerPostprocess::Remap(const engine::CloneMap& map) {
    PostprocessElement::Remap(map);
    map.Remap(rawImage);
    map.Remap(loader);
}

const std::string& VideoStickerPostprocess::PlayerID() {
    if (playerID_.empty()) playerID_ = engine::NewGuid();
    return playerID_;
}

engine::Texture2D* VideoStickerPostprocess::GetVideoPlayer() { return engine::GifPlayer::Lookup(PlayerID()); }

void VideoStickerPostprocess::SetLoadingProgress(float progress) {
    loadingProgress_ = std::clamp(progress, 0.0f, 1.0f);
    if (!loader) return;
    loader->gameObject().SetActive(true);
    loader->SetFillAmount(loadingProgress_);
}

void VideoStickerPostprocess::SetVideoClip(const std::string& path, const Backend::Sticker& sticker) {
    clipPath_ = path;
    sticker_ = sticker;
    loadingProgress_ = 1;
    std::string error;
    if (!engine::GifPlayer::Play(PlayerID(), path, {}, &error)) {
        engine::Log::Error("The animated sticker " + path + " cannot be played: " + error);
        return;
    }
    StartRoutine(WaitForPlayer());
}

engine::Routine VideoStickerPostprocess::WaitForPlayer() {
    const std::string key = PlayerID();
    // The predicate holds the key by value, so polling touches no member. The width test keeps a
    // zero size out of the sizing below.
    co_await engine::WaitUntil{[key] {
        auto* t = engine::GifPlayer::Lookup(key);
        return t && t->width() > 0 && engine::GifPlayer::isPlaying(key);
    }};
    engine::Texture2D* frame = engine::GifPlayer::Lookup(key);
    if (rawImage) rawImage->texture = frame;
    // A screen width of 1080 with the default divisor 5 gives a side of 216; the divisor must not
    // be 0.
    const float side = static_cast<float>(engine::Screen::width()) / defaultSizeDivide;
    const int w = frame->width(), h = frame->height();
    SizeLongSide(transform(), static_cast<float>(w), static_cast<float>(h), side);
    if (auto* rect = engine::AsRectTransform(transform())) {
        char line[160];
        std::snprintf(line, sizeof line, "default sticker size - %g; rect size (%g, %g); vp h- %d w - %d",
                      static_cast<double>(side), static_cast<double>(rect->rect().width),
                      static_cast<double>(rect->rect().height), h, w);
        engine::Log::Info(line);
    }
    if (loader) loader->gameObject().SetActive(false);
}

// Tests the field itself, since PlayerID() would create a key for an element that never played.
void VideoStickerPostprocess::OnDestroy() {
    if (!playerID_.empty()) engine::GifPlayer::Release(playerID_);
}

