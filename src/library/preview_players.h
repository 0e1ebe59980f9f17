#pragma once
// The moving previews of a cell or a form: a video player added to the picture's object, drawing
// into a render texture of the video's size, and a GIF played under a key of its own. Only local
// files are played (remote ones are fetched first, see remote_media.h). The textures belong to
// the players and go with them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/object.h"

namespace engine {
class GameObject;
class RenderTexture;
class Texture;
class VideoPlayer;
}  // namespace engine

namespace Library {

class PreviewPlayers {
public:
    // The picture to show and its pixel size.
    using Shown = std::function<void(engine::Texture* texture, int width, int height)>;
    using Failed = std::function<void(const std::string&)>;

    explicit PreviewPlayers(std::string gifKey) : gifKey_(std::move(gifKey)) {}
    ~PreviewPlayers();
    PreviewPlayers(const PreviewPlayers&) = delete;
    PreviewPlayers& operator=(const PreviewPlayers&) = delete;

    // Adds a video player to host (sound off) for the file and prepares it. Once prepared its
    // first frame is drawn and handed to onShown; it goes on playing only when `play` says so at
    // that moment. An error of the player removes it and calls onError.
    void PlayVideo(engine::GameObject& host, const std::string& path, bool loop, std::function<bool()> play,
                   Shown onShown, Failed onError);
    // Plays the GIF file; its first frame goes to onShown (once), after which it is paused when
    // pauseOnFirstFrame. A file that does not decode calls onError at once.
    void PlayGif(const std::string& path, bool pauseOnFirstFrame, Shown onShown, Failed onError);

    void StopVideo();
    void StopGif();
    void Clear() {
        StopVideo();
        StopGif();
    }
    engine::VideoPlayer* video() const;
    engine::RenderTexture* videoTexture() const;
    bool hasGif() const { return gifPlaying_; }

private:
    std::string gifKey_;
    engine::Ref<engine::VideoPlayer> video_;
    engine::Ref<engine::RenderTexture> target_;
    bool gifPlaying_ = false;
    // Bumped by every stop, so answers of a replaced player are dropped; the players' callbacks
    // hold it weakly, so none runs once this is gone.
    std::shared_ptr<uint64_t> generation_ = std::make_shared<uint64_t>(0);
};

// A cell's players, made on first use under a key of their own; a copied cell starts without any.
class CellPlayers {
public:
    CellPlayers() = default;
    CellPlayers(const CellPlayers&) {}
    CellPlayers& operator=(const CellPlayers&) { return *this; }
    PreviewPlayers& get();
    bool made() const { return players_ != nullptr; }
    void Clear() {
        if (players_) players_->Clear();
    }

private:
    std::unique_ptr<PreviewPlayers> players_;
};

}  // namespace Library
