#pragma once
// The device's background-task facility: a task asks the system to keep the application running
// while it is in the background. The stand-in counts the tasks begun and those still running.
// Main thread only.

#include <cstdint>
#include <set>

#include "engine/core/per_run.h"

namespace platform {

class BackgroundTasks {
public:
    // A new task id, never 0.
    static int64_t Begin();
    // Ends a running task; an unknown or ended id (and 0) is ignored and reported false.
    static bool End(int64_t id);

    static int running() { return static_cast<int>(state->running.size()); }
    static int64_t begun() { return state->begun; }

private:
    struct State {
        int64_t begun = 0;
        std::set<int64_t> running;
    };
    static inline engine::PerRun<State> state;
};

}  // namespace platform
