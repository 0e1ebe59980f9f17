/*
 * Runs a video player and a GIF for one preview and reports the first picture of each. Starting
 * either kind first stops the previous one of that kind, which raises the generation counter; the
 * callbacks keep the value current at their start and do nothing once it differs. Video and GIF
 * share this counter, so stopping one also drops the pending answers of the other.
 */
#include "library/preview_players.h"

#include <memory>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture2d.h"
#include "engine/media/gif_player.h"
#include "engine/media/video_player.h"

namespace Library {

PreviewPlayers::~PreviewPlayers() { Clear(); }

engine::VideoPlayer* PreviewPlayers::video() const { return video_.get(); }
engine::RenderTexture* PreviewPlayers::videoTexture() const { return target_.get(); }

PreviewPlayers& CellPlayers::get() {
    static uint64_t next = 0;
    // Numbered keys ("preview-1", "preview-2") keep the GIFs of different cells apart in the GIF
    // player.
    if (!players_) players_ = std::make_unique<PreviewPlayers>("preview-" + std::to_string(++next));
    return *players_;
}

void PreviewPlayers::PlayVideo(engine::GameObject& host, const std::string& path, bool loop,
                               std::function<bool()> play, Shown onShown, Failed onError) {
    // Must come before the generation is read below, or the new player's own callbacks would count
    // as outdated.
    StopVideo();
    auto& player = host.AddComponent<engine::VideoPlayer>();
    player.audioOutputMode = engine::VideoAudioOutputMode::None;
    player.isLooping = loop;
    player.url = path;
    video_ = &player;
    const uint64_t generation = *generation_;
    std::weak_ptr<uint64_t> alive = generation_;
    engine::Ref<engine::VideoPlayer> ref = &player;
    player.prepareCompleted.Add([this, ref, alive, generation, play = std::move(play), onShown = std::move(onShown)](
                                    engine::VideoPlayer*) {
        auto current = alive.lock();
        // The weak pointer is checked first: when it is empty, this object is gone and no member
        // may be touched. A video without a size is skipped, as no texture could be made for it.
        if (!current || !ref || generation != *current || ref->width() <= 0 || ref->height() <= 0) return;
        auto& target = engine::AssetStore::Create<engine::RenderTexture>(ref->width(), ref->height(), 0);
        target.Create();
        target_ = &target;
        ref->targetTexture = &target;
        ref->Play();  // draws the first frame
        // Asked only now, so the answer reflects the moment the video is ready, not the moment it
        // was requested.
        if (!(play && play())) ref->Pause();
        if (onShown) onShown(&target, ref->width(), ref->height());
    });
    player.errorReceived.Add([this, alive, generation, onError = std::move(onError)](const std::string& message) {
        auto current = alive.lock();
        if (!current || generation != *current) return;
        // Copied because the message may belong to the player that StopVideo removes.
        const std::string text = message;
        StopVideo();
        if (onError) onError(text);
    });
    player.Prepare();
}

void PreviewPlayers::PlayGif(const std::string& path, bool pauseOnFirstFrame, Shown onShown, Failed onError) {
    StopGif();
    const uint64_t generation = *generation_;
    std::weak_ptr<uint64_t> alive = generation_;
    auto shown = std::make_shared<bool>(false);
    std::string error;
    gifPlaying_ = engine::GifPlayer::Play(
        gifKey_, path,
        [this, alive, generation, shown, pauseOnFirstFrame, onShown = std::move(onShown)](
            engine::Texture2D* texture, int width, int height) {
            auto current = alive.lock();
            // The callback can come for later frames too; the shared flag lets only the first
            // through.
            if (!current || generation != *current || *shown) return;
            *shown = true;
            if (pauseOnFirstFrame) engine::GifPlayer::Pause(gifKey_);
            if (onShown) onShown(texture, width, height);
        },
        &error);
    // On failure gifPlaying_ stays false, so a later StopGif releases nothing.
    if (!gifPlaying_ && onError) onError(error);
}

void PreviewPlayers::StopVideo() {
    // Raised even when nothing plays, so that whatever was started earlier is outdated.
    ++*generation_;
    // Deferred: this may run inside the player's own event.
    if (video_) engine::Object::Destroy(video_.get());
    video_ = nullptr;
    if (target_) engine::Object::DestroyImmediate(target_.get());
    target_ = nullptr;
}

void PreviewPlayers::StopGif() {
    ++*generation_;
    if (gifPlaying_) engine::GifPlayer::Release(gifKey_);
    gifPlaying_ = false;
}

}  // namespace Library

