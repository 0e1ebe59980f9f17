/*
 * Drives one run of the engine over state kept mostly in process-wide statics, which is why
 * construction and destruction both wipe it through ResetWorld. Step advances the clocks first,
 * then runs lifecycle passes, routines and phase hooks in a fixed order, leaving destroys, scene
 * changes and the preference flush to the end. Quit, SetFocus and SetPause act outside the frame
 * and reach components through Lifecycle::Broadcast.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/input.h"
#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/data/prefs.h"

namespace engine {
namespace {
Engine* current = nullptr;
// The longest stretch of one frame that fixed steps catch up with.
constexpr double kMaximumDeltaTime = 1.0 / 3;
}

Engine::Engine() {
    if (current) Log::Error("a second engine was created while one runs; the first is replaced");
    current = this;
    ResetWorld();
    Lifecycle::deferDestroys = true;
}

Engine::~Engine() {
    // No later frame will reach ApplyDestroys, so destroys asked for during teardown must not wait
    // for one.
    Lifecycle::deferDestroys = false;
    SceneManager::UnloadAll();
    Prefs::FlushIfDirty();
    ResetWorld();
    if (current == this) current = nullptr;
}

Engine* Engine::Current() { return current; }

void Engine::ResetWorld() {
    RoutineScheduler::StopEverything();
    SceneManager::UnloadAll();
    SceneManager::ClearBuild();
    Lifecycle::Reset();
    AssetStore::DestroyAll();
    RunStore::Clear();
    MainThreadQueue::Clear();
    Time::state() = TimeState{};
    Input::Reset();
    Application::ResetState();
}

void Engine::AddPhaseHook(FramePhase phase, std::function<void()> hook) {
    switch (phase) {
        case FramePhase::Input: inputHooks_.push_back(std::move(hook)); break;
        case FramePhase::FixedStep: fixedStepHooks_.push_back(std::move(hook)); break;
        case FramePhase::PostAnimation: postAnimationHooks_.push_back(std::move(hook)); break;
        case FramePhase::Render: renderHooks_.push_back(std::move(hook)); break;
        case FramePhase::EndOfFrame: endHooks_.push_back(std::move(hook)); break;
    }
}

// By index: a hook may add hooks (a subsystem installs itself on first use).
void Engine::RunHooks(Hooks& hooks) {
    // The size is read again each turn, so a hook added to this phase while it runs is called in
    // the same pass.
    for (size_t i = 0; i < hooks.size(); ++i) hooks[i]();
}

void Engine::Step(double realDelta) {
    if (!(realDelta >= 0)) realDelta = 0;  // negative or NaN
    auto& t = Time::state();
    t.frameCount++;
    t.unscaledDeltaTime = realDelta;
    t.deltaTime = realDelta * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += realDelta;
    t.realtimeSinceStartup += realDelta;

    MainThreadQueue::Drain();
    Input::BeginFrame();
    RunHooks(inputHooks_);
    // The update passes skip a component that has not started; one enabled later, say in Update,
    // waits for the next frame's Start.
    Lifecycle::RunStarts();
    // Fixed steps catch up with at most kMaximumDeltaTime of a long frame; the rest is dropped, so
    // a stall or a huge step cannot hold the frame in fixed steps for ever.
    const int steps = t.fixedDeltaTime > 0
                          ? static_cast<int>(std::min(1e6, std::ceil(kMaximumDeltaTime / t.fixedDeltaTime)))
                          : 0;
    // With a fixed step of 0.02 the limit is ceil(16.67) = 17 steps, so a one-second frame moves
    // fixedTime by only 0.34. The 1e-9 absorbs rounding in the summed times.
    for (int n = 0; n < steps && t.fixedTime + t.fixedDeltaTime <= t.time + 1e-9; ++n) {
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        Lifecycle::RunFixedUpdate();
        RunHooks(fixedStepHooks_);
        t.inFixedStep = false;
    }
    // Still a full step behind means the limit was hit or the fixed step is not positive; jumping
    // to time keeps the backlog out of the next frame.
    if (t.fixedTime + t.fixedDeltaTime <= t.time + 1e-9) t.fixedTime = t.time;
    Lifecycle::RunUpdate();
    RoutineScheduler::ResumeAfterUpdate();
    RunHooks(postAnimationHooks_);
    Lifecycle::RunLateUpdate();
    RunHooks(renderHooks_);
    RoutineScheduler::ResumeEndOfFrame();
    RunHooks(endHooks_);
    Lifecycle::ApplyDestroys();
    SceneManager::ProcessPending();
    Prefs::FlushIfDirty();
}

void Engine::StepFrames(int frames, double delta) {
    for (int i = 0; i < frames; ++i) Step(delta);
}

void Engine::StepSeconds(double seconds, double delta) {
    // Sixty steps of 1/60 may add up to just under 1; the slack avoids a 61st frame. delta must be
    // above zero for the loop to end.
    double target = Time::unscaledTime() + seconds - 1e-9;
    while (Time::unscaledTime() < target) Step(delta);
}

void Engine::Quit() {
    if (quitDone_) return;
    // Set before the broadcast, so a callback that calls Quit again returns at once.
    quitDone_ = true;
    Application::SetQuitting(true);
    Lifecycle::Broadcast([](Component& c) { c.OnApplicationQuit(); });
    Prefs::FlushIfDirty();
    Lifecycle::deferDestroys = false;
    SceneManager::UnloadAll();
    Lifecycle::deferDestroys = true;
}

void Engine::SetFocus(bool focused) {
    if (Application::isFocused() == focused) return;
    // Stored before the broadcast, so callbacks already see the new state.
    Application::SetFocused(focused);
    if (focused) {
        Lifecycle::Broadcast([](Component& c) { c.OnApplicationFocus(true); });
    } else {
        Lifecycle::Broadcast([](Component& c) { c.OnApplicationFocus(false); });
    }
}

void Engine::SetPause(bool paused) {
    if (Application::isPaused() == paused) return;
    Application::SetPaused(paused);
    if (paused) {
        Lifecycle::Broadcast([](Component& c) { c.OnApplicationPause(true); });
    } else {
        Lifecycle::Broadcast([](Component& c) { c.OnApplicationPause(false); });
    }
}

}  // namespace engine
