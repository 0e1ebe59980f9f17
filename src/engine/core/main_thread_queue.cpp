/*
 * Collects closures from other threads in one mutex-guarded vector and runs them in posting order
 * when Drain is called.
 */
#include "engine/core/main_thread_queue.h"

#include "engine/core/log.h"

namespace engine {
namespace {
struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> actions;
};
Queue& TheQueue() {
    static Queue q;
    return q;
}
}  // namespace

void MainThreadQueue::Post(std::function<void()> action) {
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.actions.push_back(std::move(action));
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        auto& q = TheQueue();
        std::lock_guard lock(q.mutex);
        // The swap empties the shared list and lets the actions run unlocked, so an action can
        // call Post without deadlocking.
        batch.swap(q.actions);
    }
    for (auto& action : batch) {
        // Caught per action, so a std::exception from one does not keep the rest from running.
        try {
            action();
        } catch (const std::exception& e) {
            Log::Error(std::string("main-thread action failed: ") + e.what());
        }
    }
}

size_t MainThreadQueue::pending() {
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.actions.size();
}

void MainThreadQueue::Clear() {
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.actions.clear();
}

}  // namespace engine
