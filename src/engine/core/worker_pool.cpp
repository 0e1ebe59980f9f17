/*
 * Hands out the part indices of one job at a time to the calling thread and the waiting workers.
 * Run publishes the job under mutex_ and wakes the workers, then both sides draw indices from the
 * shared next_ in RunParts until none is left. The unlocked reads in LookFor only shorten the
 * wait: what a thread does next is decided again under mutex_.
 */
#include "engine/core/worker_pool.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace engine {
namespace {
// The pool whose part the current thread is running, if any.
thread_local const WorkerPool* runningIn = nullptr;

// How long a thread looks for what it waits for before it sleeps.
constexpr auto kLookFor = std::chrono::microseconds(200);

// Until `ready` holds or kLookFor has passed, yielding the processor in between.
template <class Ready>
void LookFor(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + kLookFor;
    for (int i = 1; !ready(); ++i) {
        // The clock is read on every 16th pass only, so at least 15 yields come before giving up.
        if (i % 16 == 0 && std::chrono::steady_clock::now() >= until) return;
        std::this_thread::yield();
    }
}

// The processors this process may run on (fewer than the machine's when it is pinned to some).
int UsableProcessors() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}
}  // namespace

WorkerPool::WorkerPool(int threads) {
    // The caller is one of the threads: 4 starts 3 workers, while 1 or less starts none.
    const int workers = std::max(0, threads - 1);
    workers_.reserve(static_cast<size_t>(workers));
    for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

WorkerPool& WorkerPool::Shared() {
    static WorkerPool pool(UsableProcessors());
    return pool;
}

void WorkerPool::Run(int count, const std::function<void(int)>& part) {
    if (count <= 0) return;
    // A nested call must not reach runMutex_, which the outer Run holds until its parts end.
    if (workers_.empty() || count == 1 || runningIn) {
        for (int i = 0; i < count; ++i) part(i);
        return;
    }
    std::lock_guard run(runMutex_);
    {
        std::lock_guard lock(mutex_);
        part_ = &part;
        count_ = count;
        next_ = 0;
        finished_ = 0;
        error_ = nullptr;
        ++job_;
    }
    wake_.notify_all();
    RunParts();
    LookFor([&] { return finished_.load(std::memory_order_acquire) == count; });
    std::exception_ptr error;
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return finished_ == count_; });
        // A worker that wakes late finds no part here and never touches the caller's function
        // after Run has returned.
        part_ = nullptr;
        error = std::exchange(error_, nullptr);
    }
    if (error) std::rethrow_exception(error);
}

void WorkerPool::RunParts() {
    const WorkerPool* outer = std::exchange(runningIn, this);
    std::unique_lock lock(mutex_);
    while (part_ && next_ < count_) {
        const int index = next_++;
        // Stays valid unlocked, since Run cannot return before this index is counted in finished_.
        const std::function<void(int)>& part = *part_;
        lock.unlock();
        std::exception_ptr error;
        try {
            part(index);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        if (error && !error_) error_ = error;
        if (++finished_ == count_) done_.notify_all();
    }
    runningIn = outer;
}

void WorkerPool::WorkerLoop() {
    uint64_t seen = 0;
    for (;;) {
        LookFor([&] { return stopping_.load() || job_.load(std::memory_order_acquire) != seen; });
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || job_ != seen; });
            if (stopping_) return;
            // Takes the latest number, so a worker that slept through jobs 4 and 5 goes from 3
            // straight to 5.
            seen = job_;
        }
        RunParts();
    }
}

}  // namespace engine
