/*
 * Keeps a map from key to playback, where each playback owns its decoded frames and one output
 * texture that the current frame is copied into. Play fills an entry and registers a hook on the
 * running engine. From then on that hook runs Advance in the input phase, which first reports a
 * new playback and in later passes moves it along by the frame's delta time. The other calls find
 * the entry by key and change its flags, position or lifetime. The map and the hook flag are both
 * held per engine run.
 */
#include "engine/media/gif_player.h"

#include <cmath>
#include <map>
#include <memory>

#include "engine/core/asset.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/per_run.h"
#include "engine/core/time.h"
#include "engine/gfx/texture2d.h"
#include "engine/media/gif_decoder.h"

namespace engine {
namespace {

struct Playback {
    GifAnimation animation;
    Ref<Texture2D> texture;
    GifPlayer::FirstFrame onFirstFrame;
    bool firstFrameReported = false;
    bool playing = true;
    int frame = 0;
    double elapsed = 0;  // time on the current frame

    // The decoded frames and the output texture are engine objects that dropping the references
    // does not destroy, so they are destroyed here explicitly.
    ~Playback() {
        animation.DestroyFrames();
        if (texture) Object::DestroyImmediate(texture.get());
    }

    // Copies the pixels instead of swapping textures, so a pointer from Lookup or the first-frame
    // callback stays the same while the picture changes.
    void Show(int index) {
        frame = index;
        Texture2D* shown = texture.get();
        Texture2D* source = animation.frames[index].get();
        if (shown && source) {
            shown->LoadRawTextureData(source->GetRawTextureData());
            shown->Apply();
        }
    }
};

using Players = std::map<std::string, std::shared_ptr<Playback>>;

Players& ThePlayers() {
    static const PerRun<Players> players;
    return players.get();
}

// A playback released by a callback during this pass is still in the copy, but Release has set its
// flags so that neither branch below touches it again.
void Advance() {
    // Over a copy: a callback may play or release keys.
    Players players = ThePlayers();
    for (auto& [key, playback] : players) {
        if (!playback->firstFrameReported) {
            playback->firstFrameReported = true;
            if (playback->onFirstFrame)
                playback->onFirstFrame(playback->texture.get(), playback->animation.width,
                                       playback->animation.height);
            // The pass that reports the first frame adds no time, so the animation starts counting
            // on the next one.
            continue;
        }
        if (!playback->playing) continue;
        const int count = static_cast<int>(playback->animation.frames.size());
        if (count <= 1) continue;
        playback->elapsed += Time::deltaTime();
        int frame = playback->frame;
        // Bounded: a long pause in the frame loop skips whole loops of the animation.
        double loop = 0;
        // Dropping whole loops lands on the same frame as stepping through them. With delays 0.25,
        // 0.5, 0.25 and 2.5 elapsed on frame 0, fmod leaves 0.5; the loop below takes off 0.25 and
        // stops on frame 1 with 0.25 left over.
        for (double d : playback->animation.delays) loop += d;
        if (loop > 0 && playback->elapsed > loop) playback->elapsed = std::fmod(playback->elapsed, loop);
        while (playback->elapsed >= playback->animation.delays[frame]) {
            playback->elapsed -= playback->animation.delays[frame];
            frame = (frame + 1) % count;
        }
        if (frame != playback->frame) playback->Show(frame);
    }
}

void EnsureHook() {
    static const PerRun<bool> installed;
    Engine* engine = Engine::Current();
    // With no engine running the flag stays unset, so a later Play can still install the hook.
    if (!engine || installed.get()) return;
    installed.get() = true;
    engine->AddPhaseHook(FramePhase::Input, [] { Advance(); });
}

std::shared_ptr<Playback> Find(const std::string& key) {
    auto& players = ThePlayers();
    auto it = players.find(key);
    return it == players.end() ? nullptr : it->second;
}

}  // namespace

bool GifPlayer::Play(const std::string& key, const std::filesystem::path& path, FirstFrame onFirstFrame,
                     std::string* error) {
    // Released before decoding, so a file that fails to decode leaves the key empty.
    Release(key);
    GifAnimation animation = DecodeGif(path);
    if (!animation.ok) {
        Log::Error("GIF player: " + animation.error);
        if (error) *error = animation.error;
        return false;
    }
    auto playback = std::make_shared<Playback>();
    playback->animation = std::move(animation);
    Texture2D& texture = AssetStore::Create<Texture2D>(playback->animation.width, playback->animation.height);
    texture.SetName("GIF " + key);
    playback->texture = texture;
    playback->onFirstFrame = std::move(onFirstFrame);
    playback->Show(0);
    ThePlayers()[key] = std::move(playback);
    EnsureHook();
    return true;
}

Texture2D* GifPlayer::Lookup(const std::string& key) {
    auto playback = Find(key);
    return playback ? playback->texture.get() : nullptr;
}

bool GifPlayer::Pause(const std::string& key) {
    auto playback = Find(key);
    if (!playback) return false;
    playback->playing = false;
    return true;
}

bool GifPlayer::Resume(const std::string& key) {
    auto playback = Find(key);
    if (!playback) return false;
    playback->playing = true;
    return true;
}

// Clearing the elapsed time makes a later Resume give frame 0 its full delay.
bool GifPlayer::Stop(const std::string& key) {
    auto playback = Find(key);
    if (!playback) return false;
    playback->playing = false;
    playback->elapsed = 0;
    if (playback->frame != 0) playback->Show(0);
    return true;
}

bool GifPlayer::Release(const std::string& key) {
    auto& players = ThePlayers();
    auto it = players.find(key);
    if (it == players.end()) return false;
    // A copy held by a running Advance keeps the playback alive until it returns.
    it->second->animation.DestroyFrames();
    if (it->second->texture) Object::DestroyImmediate(it->second->texture.get());
    it->second->playing = false;
    it->second->firstFrameReported = true;
    players.erase(it);
    return true;
}

bool GifPlayer::isPlaying(const std::string& key) {
    auto playback = Find(key);
    return playback && playback->playing;
}

int GifPlayer::frame(const std::string& key) {
    auto playback = Find(key);
    return playback ? playback->frame : -1;
}

int GifPlayer::frameCount(const std::string& key) {
    auto playback = Find(key);
    return playback ? static_cast<int>(playback->animation.frames.size()) : 0;
}

}  // namespace engine
