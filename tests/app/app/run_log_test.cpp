/*
 * Checks how app::RunLog passes engine log lines on to a file and to a console callback. Each test
 * has its own temporary folder, and the callback appends to a vector, so both outputs can be
 * compared line for line. The log object's lifetime bounds what is taken: the first test ends it
 * in an inner block and then logs once more.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/run_log.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "support/engine_fixture.h"

namespace {
class RunLogTest : public ::testing::Test {
protected:
    RunLogTest() : folder_(testing_support::MakeTempFolder("runlog")) {}
    ~RunLogTest() override { std::filesystem::remove_all(folder_); }

    std::string FileText() { return engine::files::ReadTextFile(folder_ / "ostrel.log").value_or("<none>"); }
    std::filesystem::path file() const { return folder_ / "ostrel.log"; }

    std::filesystem::path folder_;
    std::vector<std::string> console_;
};
}  // namespace

// The file gets every line as it comes (from any thread), the console the warnings and errors,
// and a capture already in place still sees every line, before and after.
TEST_F(RunLogTest, FileTakesEverythingConsoleTakesWarningsAndErrors) {
    // Old content is put in place first, to show that opening the log replaces it instead of
    // appending.
    ASSERT_TRUE(engine::files::WriteFileAtomic(file(), std::string("[info] the last run\n")));
    engine::LogCapture capture;
    {
        app::RunLog log(false, [&](const std::string& line) { console_.push_back(line); });
        std::string error;
        ASSERT_TRUE(log.OpenFile(file(), &error)) << error;
        engine::Log::Info("starting");
        // Joining at once fixes the order: the worker's line is complete before the next one is
        // logged.
        std::thread([] { engine::Log::Warning("from a worker"); }).join();
        engine::Log::Error("broken");
        EXPECT_EQ(FileText(), "[info] starting\n[warning] from a worker\n[error] broken\n")
            << "written as it goes, the last run's lines gone";
    }
    engine::Log::Info("after the run");
    EXPECT_EQ(console_, (std::vector<std::string>{"[warning] from a worker", "[error] broken"}));
    EXPECT_EQ(FileText(), "[info] starting\n[warning] from a worker\n[error] broken\n");
    // Three lines from inside the block and one from after it.
    EXPECT_EQ(capture.entries().size(), 4u);
    EXPECT_TRUE(capture.Contains("after the run"));
}

TEST_F(RunLogTest, VerbosePrintsEveryLineAndAnUnwritableFileIsAnError) {
    app::RunLog log(true, [&](const std::string& line) { console_.push_back(line); });
    std::string error;
    // The folder "missing" does not exist, so the file can't be created, yet the console goes on
    // working below.
    EXPECT_FALSE(log.OpenFile(folder_ / "missing" / "ostrel.log", &error));
    EXPECT_NE(error.find("missing/ostrel.log"), std::string::npos) << error;
    engine::Log::Info("still on the console");
    EXPECT_EQ(console_, (std::vector<std::string>{"[info] still on the console"}));
}
