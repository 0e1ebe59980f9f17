/*
 * Runs answering work on threads grouped by key, so that one service can be waited for without the
 * others.
 */
#include "platform/android/answer_threads.h"

#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/per_run.h"

namespace platform::android {
namespace {

struct Threads {
    std::mutex mutex;
    std::map<const void*, std::vector<std::thread>> byKey;
    void Join(const void* key) {
        std::vector<std::thread> taken;
        {
            std::lock_guard lock(mutex);
            // Taken out under the lock but joined outside it, so a running thread can still call
            // Start without a deadlock.
            taken.swap(byKey[key]);
        }
        for (auto& t : taken)
            if (t.joinable()) t.join();
    }
    ~Threads() {
        // The keys are copied first because Join locks the same mutex, which is not recursive.
        std::vector<const void*> keys;
        {
            std::lock_guard lock(mutex);
            for (auto& [key, _] : byKey) keys.push_back(key);
        }
        for (const void* key : keys) Join(key);
    }
};
engine::PerRun<Threads> threads;

}  // namespace

void AnswerThreads::Start(const void* key, std::function<void()> work) {
    Threads& t = threads.get();
    std::lock_guard lock(t.mutex);
    t.byKey[key].emplace_back(std::move(work));
}

void AnswerThreads::Join(const void* key) { threads->Join(key); }

}  // namespace platform::android
