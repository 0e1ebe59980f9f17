/*
 * Turns a growing nanosecond reading into stamps relative to a clock's creation: the constructor
 * stores one reading as origin and later reads subtract it. Readings come from a custom function,
 * the steady clock, or an atomic that a main-thread hook refreshes, so other threads never call
 * the engine's time directly.
 */
#include "engine/media/realtime_clock.h"

#include <chrono>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/per_run.h"
#include "engine/core/time.h"

namespace engine {
namespace {

std::atomic<ClockSource> defaultSourceValue{ClockSource::System};
// The engine's real time since start-up, published at the start of every frame.
std::atomic<int64_t> engineNanos{0};

int64_t SystemNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t ReadEngineTime() { return std::llround(Time::realtimeSinceStartup() * 1e9); }

// Main thread: keeps the published engine time current from now on.
void PublishEngineTime() {
    // Stored at once, because the constructor reads its origin right after this call and would
    // otherwise get an old value or zero.
    engineNanos = ReadEngineTime();
    static const PerRun<bool> installed;
    Engine* engine = Engine::Current();
    // The flag keeps later clocks from adding a second hook; without an engine it stays unset, so
    // a later call can still install one.
    if (!engine || installed.get()) return;
    installed.get() = true;
    engine->AddPhaseHook(FramePhase::Input, [] { engineNanos = ReadEngineTime(); });
}

}  // namespace

RealtimeClock::RealtimeClock() : RealtimeClock(defaultSource()) {}

RealtimeClock::RealtimeClock(ClockSource source) : source_(source) {
    if (source_ == ClockSource::EngineTime) PublishEngineTime();
    origin_ = Now();
}

RealtimeClock::RealtimeClock(std::function<int64_t()> nanoseconds) : custom_(std::move(nanoseconds)) {
    origin_ = Now();
}

int64_t RealtimeClock::Now() const {
    if (custom_) return custom_();
    return source_ == ClockSource::EngineTime ? engineNanos.load() : SystemNanos();
}

int64_t RealtimeClock::timestamp() const { return Now() - origin_; }

ClockSource RealtimeClock::SetDefaultSource(ClockSource source) {
    return defaultSourceValue.exchange(source);
}
ClockSource RealtimeClock::defaultSource() { return defaultSourceValue.load(); }

}  // namespace engine
