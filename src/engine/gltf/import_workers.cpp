/*
 * Hands jobs from callers to one or two worker threads through a mutex-guarded queue. The first
 * submission builds the pool and starts its threads; later ones append a job and wake a worker.
 * Workers sleep until there is work or shutdown, and run jobs with the lock released.
 */
#include "engine/gltf/import_workers.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/main_thread_queue.h"

namespace engine::gltf {
namespace {

class Pool {
public:
    Pool() {
        // The queue the jobs post to must outlive this pool, so it is made first.
        MainThreadQueue::pending();
        // hardware_concurrency() may return 0 when the count is unknown, which the clamp raises to
        // 1; 8 gives 2.
        unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 2u);
        for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { Run(); });
    }
    ~Pool() {
        {
            std::lock_guard lock(mutex_);
            // Set under the mutex, or a worker that has just found the wait condition false could
            // miss the notify and block the join forever.
            stopping_ = true;
            jobs_.clear();
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }

    void Submit(ImportWorkers::Job job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

private:
    void Run() {
        for (;;) {
            ImportWorkers::Job job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (stopping_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            try {
                // Passed by reference, so a job already running sees the destructor set it.
                job(stopping_);
            } catch (...) {
                // Jobs report their own failures; nothing may escape a worker thread.
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<ImportWorkers::Job> jobs_;
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> threads_;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

}  // namespace

void ImportWorkers::Submit(Job job) { ThePool().Submit(std::move(job)); }

}  // namespace engine::gltf
