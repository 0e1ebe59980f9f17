#pragma once
// Particle system stand-in: no particles are simulated; it keeps its play state and records the
// calls made to it, as far as the application uses it.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/gfx/renderer.h"
#include "engine/math/color.h"

namespace engine {

class ParticleSystem : public Component {
public:
    struct MainModule {
        float duration = 5;
        bool loop = true;
        bool playOnAwake = true;
        float startLifetime = 5;
        float startSpeed = 5;
        float startSize = 1;
        Color startColor = Color::white;
        float simulationSpeed = 1;
        int maxParticles = 1000;
        // Start rotation in radians: one value about Z, or one per axis when startRotation3D.
        bool startRotation3D = false;
        float startRotation = 0;
        float startRotationX = 0, startRotationY = 0, startRotationZ = 0;
    };
    MainModule main;

    void Play() { Record("Play", true, false); }
    void Stop() { Record("Stop", false, false); }
    void Pause() { Record("Pause", false, playing_ || paused_); }
    void Clear() { Record("Clear", playing_, paused_); }
    void Emit(int count) { Record("Emit " + std::to_string(count), playing_, paused_); }

    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_; }
    bool isEmitting() const { return playing_; }

    // Every call, in order ("Play", "Stop", "Emit 3", ...).
    std::vector<std::string> calls;

    void Awake() override {
        if (main.playOnAwake) Play();
    }
    std::unique_ptr<Component> Clone() const override { return CloneAs<ParticleSystem>(); }
    std::string typeName() const override { return "ParticleSystem"; }

private:
    void Record(std::string call, bool playing, bool paused) {
        calls.push_back(std::move(call));
        playing_ = playing;
        paused_ = paused;
    }
    bool playing_ = false;
    bool paused_ = false;
};

// Draws a particle system's particles with its material (nothing is drawn here).
class ParticleSystemRenderer : public Renderer {
public:
    Mesh* drawnMesh() const override { return nullptr; }
    std::unique_ptr<Component> Clone() const override { return CloneAs<ParticleSystemRenderer>(); }
    std::string typeName() const override { return "ParticleSystemRenderer"; }
};

}  // namespace engine
