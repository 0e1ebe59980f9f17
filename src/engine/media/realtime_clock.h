#pragma once
// A time stamp in nanoseconds that grows from the clock's creation, for stamping recorded frames
// and sound. Reading it is thread-safe.
//
// Sources: the machine's steady clock (System), or the engine's real time since start-up
// (EngineTime), which tests step with the frame loop; it is published once per frame at the start
// of the frame, so every reader, on any thread, sees the time of the current frame. A custom
// source function may be given instead (it must be safe on every thread that reads the clock).

#include <atomic>
#include <cstdint>
#include <functional>

namespace engine {

enum class ClockSource { System, EngineTime };

class RealtimeClock {
public:
    // With the process-wide default source (System unless changed).
    RealtimeClock();
    explicit RealtimeClock(ClockSource source);
    // `nanoseconds` returns a growing time; the clock reads it relative to its value at creation.
    explicit RealtimeClock(std::function<int64_t()> nanoseconds);

    // Nanoseconds since creation; thread-safe.
    int64_t timestamp() const;

    // The source that clocks created without one use; returns the previous one. Tests choose
    // EngineTime so that recordings follow the stepped clock.
    static ClockSource SetDefaultSource(ClockSource source);
    static ClockSource defaultSource();

private:
    int64_t Now() const;
    ClockSource source_ = ClockSource::System;
    std::function<int64_t()> custom_;
    int64_t origin_ = 0;
};

}  // namespace engine
