#pragma once
// A fixed set of worker threads for splitting one job into independent parts. The threads are
// started once and live as long as the pool; destroying it lets them finish and joins them.
//
// Run(count, part) calls part(0) .. part(count - 1), spread over the workers and the calling
// thread, and returns when every part has finished. Parts must not depend on one another's order.
// A Run from inside a part (or from another thread while a Run is going on) is served too: nested
// calls run on the calling thread, concurrent ones one after the other.
//
// A frame's jobs follow one another within microseconds, while waking a sleeping thread on a busy
// machine can take a whole scheduler slice: a worker that has run out of parts looks for the next
// job for a short while (yielding) before it sleeps, and the caller does the same for the last parts.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class WorkerPool {
public:
    // `threads` counts the calling thread: a pool of 1 runs everything on the caller.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // How many threads take parts in a Run, the caller included.
    int threads() const { return static_cast<int>(workers_.size()) + 1; }

    // Runs every part; the first exception a part throws is rethrown here once all have ended.
    void Run(int count, const std::function<void(int)>& part);

    // The process's pool, one thread per processor the process may run on, created on first use.
    static WorkerPool& Shared();

private:
    void WorkerLoop();
    // Takes and runs parts of the current job until none is left.
    void RunParts();

    std::vector<std::thread> workers_;
    std::mutex runMutex_;  // one Run at a time
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* part_ = nullptr;
    int count_ = 0;
    int next_ = 0;  // the next part to hand out
    // Written under the mutex; read without it while looking for work or the end of a job.
    std::atomic<int> finished_{0};   // parts that have ended
    std::atomic<uint64_t> job_{0};   // increases with every Run, so a worker sees each job once
    std::atomic<bool> stopping_{false};
    std::exception_ptr error_;
};

}  // namespace engine
