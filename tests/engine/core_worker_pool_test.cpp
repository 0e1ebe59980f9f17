/*
 * Checks that a worker pool runs each index of a Run exactly once, blocks until the parts are
 * done, and passes exceptions to the caller. Parts count themselves in atomics because they may
 * run at the same time. The tests also cover nested runs, two callers at once and a pool of one
 * thread.
 */
#include "engine/core/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using engine::WorkerPool;

TEST(WorkerPoolTest, RunsEveryPartOnceOverSeveralThreadsAndWaitsForAll) {
    WorkerPool pool(4);
    EXPECT_EQ(pool.threads(), 4);
    // Covers no parts at all, fewer parts than threads, and far more parts than threads.
    for (int count : {0, 1, 3, 100}) {
        SCOPED_TRACE(count);
        std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
        pool.Run(count, [&](int i) { ++runs[static_cast<size_t>(i)]; });
        for (auto& r : runs) EXPECT_EQ(r.load(), 1);
    }
    // Parts that wait for one another can only finish when they run on different threads.
    std::atomic<int> arrived{0};
    pool.Run(4, [&](int) {
        ++arrived;
        while (arrived.load() < 4) std::this_thread::yield();
    });
    EXPECT_EQ(arrived.load(), 4);
}

TEST(WorkerPoolTest, NestedAndConcurrentRunsComplete) {
    WorkerPool pool(3);
    std::atomic<int> inner{0};
    // Six outer parts each start five inner ones, giving 30. A part waiting for its inner run must
    // not stall the pool.
    pool.Run(6, [&](int) { pool.Run(5, [&](int) { ++inner; }); });
    EXPECT_EQ(inner.load(), 30);

    std::atomic<int> total{0};
    std::thread other([&] { pool.Run(50, [&](int) { ++total; }); });
    pool.Run(50, [&](int) { ++total; });
    other.join();
    EXPECT_EQ(total.load(), 100);
}

TEST(WorkerPoolTest, RethrowsAPartsExceptionAfterTheOthersEnd) {
    WorkerPool pool(4);
    std::atomic<int> finished{0};
    EXPECT_THROW(pool.Run(20,
                          [&](int i) {
                              if (i == 7) throw std::runtime_error("part 7");
                              ++finished;
                          }),
                 std::runtime_error);
    // Part 7 throws before counting itself; the other 19 still run to their end before Run
    // rethrows.
    EXPECT_EQ(finished.load(), 19);
    // The pool still works afterwards.
    std::atomic<int> again{0};
    pool.Run(8, [&](int) { ++again; });
    EXPECT_EQ(again.load(), 8);
}

TEST(WorkerPoolTest, ASingleThreadPoolRunsOnTheCaller) {
    WorkerPool pool(1);
    std::set<std::thread::id> threads;
    // The set has no lock, which works because one thread runs the parts in turn.
    pool.Run(5, [&](int) { threads.insert(std::this_thread::get_id()); });
    EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
    EXPECT_GE(WorkerPool::Shared().threads(), 1);
}
