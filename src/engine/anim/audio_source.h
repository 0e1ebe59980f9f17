#pragma once
// Audio source stand-in: no sound is produced; it keeps its play state and records the calls
// made to it, as far as the application uses it. Clips are named.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
public:
    std::string clip;
    bool loop = false;
    float volume = 1;
    float pitch = 1;
    bool mute = false;
    bool playOnAwake = true;

    void Play() { Record("Play " + clip, true, false); }
    void Stop() { Record("Stop", false, false); }
    void Pause() { Record("Pause", false, playing_ || paused_); }
    void UnPause() { Record("UnPause", playing_ || paused_, false); }
    // Plays over whatever plays; the source's state is unchanged.
    void PlayOneShot(const std::string& oneShot, float volumeScale = 1) {
        Record("PlayOneShot " + oneShot + " " + std::to_string(volumeScale), playing_, paused_);
    }

    bool isPlaying() const { return playing_; }

    // Every call, in order ("Play click", "Stop", ...).
    std::vector<std::string> calls;

    void Awake() override {
        if (playOnAwake && !clip.empty()) Play();
    }
    std::unique_ptr<Component> Clone() const override { return CloneAs<AudioSource>(); }
    std::string typeName() const override { return "AudioSource"; }

private:
    void Record(std::string call, bool playing, bool paused) {
        calls.push_back(std::move(call));
        playing_ = playing;
        paused_ = paused;
    }
    bool playing_ = false;
    bool paused_ = false;
};

}  // namespace engine
