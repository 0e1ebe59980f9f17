/*
 * Checks opening a shared library at run time, looking up its functions by name, and running a
 * load step once for all threads. Resolve fills in a function pointer and notes a failed lookup in
 * a string that carries over between calls, so several lookups can be judged together at the end.
 * LoadOnce keeps the outcome of its first step, where an empty string means success.
 */
#include "engine/core/shared_library.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using engine::LoadOnce;
using engine::SharedLibrary;

TEST(SharedLibraryTest, ResolvesEntryPointsAndNamesTheFirstMissingOne) {
    SharedLibrary libm;
    std::string error;
    ASSERT_TRUE(libm.Open("libm.so.6", &error)) << error;
    decltype(&::cos) cosine = nullptr;
    std::string missing;
    libm.Resolve("cos", cosine, missing);
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(missing, "");

    // Starts non-null to prove that a failed lookup writes null instead of leaving the pointer as
    // it was.
    void (*absent)() = &std::abort;
    libm.Resolve("no_such_function", absent, missing);
    libm.Resolve("another_missing_one", absent, missing);
    EXPECT_EQ(absent, nullptr);
    EXPECT_EQ(missing, "no_such_function in libm.so.6");
}

TEST(SharedLibraryTest, ALibraryThatIsNotInstalledSaysWhyAndResolvesNothing) {
    SharedLibrary library;
    std::string error;
    EXPECT_FALSE(library.Open("libostrel-not-installed.so.1", &error));
    EXPECT_NE(error.find("libostrel-not-installed.so.1"), std::string::npos) << error;
    decltype(&::cos) cosine = &::cos;
    std::string missing;
    library.Resolve("cos", cosine, missing);
    EXPECT_EQ(cosine, nullptr);
    EXPECT_EQ(missing, "cos in libostrel-not-installed.so.1");
}

TEST(LoadOnceTest, RunsTheStepOnceAcrossThreadsAndKeepsItsFailure) {
    LoadOnce once;
    std::atomic<int> runs{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            std::string error;
            // The comma expression counts the run and then yields the error text. Whichever thread
            // runs the step, all eight must get false and the same reason.
            if (!once.Run([&] { return ++runs, std::string("not installed"); }, &error) && error == "not installed")
                ++failed;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(failed.load(), 8);
    // Later calls answer the same without running their step; a caller may not want the reason.
    EXPECT_FALSE(once.Run([&] { return ++runs, std::string(); }, nullptr));
    EXPECT_EQ(runs.load(), 1);

    LoadOnce loaded;
    std::string error = "untouched";
    EXPECT_TRUE(loaded.Run([] { return std::string(); }, &error));
    // Success leaves the caller's string alone.
    EXPECT_EQ(error, "untouched");
}
