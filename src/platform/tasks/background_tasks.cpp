/*
 * Counts ids up from 1 and keeps the running ones in a set.
 */
#include "platform/tasks/background_tasks.h"

namespace platform {

int64_t BackgroundTasks::Begin() {
    const int64_t id = ++state->begun;
    state->running.insert(id);
    return id;
}

bool BackgroundTasks::End(int64_t id) { return state->running.erase(id) > 0; }

}  // namespace platform
