#pragma once
// The running engine: one per process at a time. It owns the frame loop and resets every
// process-wide engine state (time, scenes, routines, static events, assets) when created and when
// destroyed, so each test starts clean.
//
// Frame order: main-thread queue, input, Start for newcomers, fixed steps (FixedUpdate, then the
// fixed-step hooks: trigger overlaps), Update, routines
// waiting for the next frame / time / a condition, post-animation hooks (constraints), LateUpdate,
// render, end-of-frame routines, deferred destroys, scene loads, key-value flush.

#include <deque>
#include <functional>

namespace engine {

enum class FramePhase { Input, FixedStep, PostAnimation, Render, EndOfFrame };

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    // Runs one frame with this much real time elapsed (scaled by the time scale for game time).
    void Step(double realDeltaSeconds);
    void StepFrames(int frames, double deltaSeconds = 1.0 / 60.0);
    // Steps fixed frames until at least this much time has passed.
    void StepSeconds(double seconds, double deltaSeconds = 1.0 / 60.0);

    // OnApplicationQuit for every live component, then the scenes are torn down.
    void Quit();
    void SetFocus(bool focused);
    void SetPause(bool paused);

    // Subsystems of the engine (input, renderer, media) hook into the frame here.
    void AddPhaseHook(FramePhase phase, std::function<void()> hook);

private:
    void ResetWorld();
    // A deque: a hook may add hooks while the list runs without moving the others.
    using Hooks = std::deque<std::function<void()>>;
    static void RunHooks(Hooks& hooks);
    Hooks inputHooks_, fixedStepHooks_, postAnimationHooks_, renderHooks_, endHooks_;
    bool quitDone_ = false;
};

}  // namespace engine
