// The ffmpeg runner: answers on the main thread in order and per command, failure texts, time
// limits that end the child (SIGTERM, then SIGKILL), no shell, no children left behind.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/data/files.h"
#include "platform/ffmpeg/ffmpeg_runner.h"
#include "support/engine_fixture.h"
#include "support/run_program.h"
#include "support/step_until.h"

namespace {

namespace fs = std::filesystem;
using platform::FFmpegAnswers;
using platform::FFmpegCommandOptions;
using platform::FFmpegRunner;

// What one command answered, in order ("start", "progress", "success:<path>", "failure:<text>",
// "finish"), and whether every answer came on the main thread.
struct Answers {
    std::vector<std::string> events;
    std::string failure;
    bool offMainThread = false;
    bool finished = false;

    FFmpegAnswers Handlers(std::thread::id mainThread) {
        auto note = [this, mainThread](std::string e) {
            if (std::this_thread::get_id() != mainThread) offMainThread = true;
            if (!events.empty() && e == "progress" && events.back() == "progress") return;
            events.push_back(std::move(e));
        };
        FFmpegAnswers a;
        a.OnStart = [note] { note("start"); };
        a.OnProgress = [note](const std::string&) { note("progress"); };
        a.OnSuccess = [note](const std::string& path) { note("success:" + path); };
        a.OnFailure = [this, note](const std::string& message) {
            failure = message;
            note("failure");
        };
        a.OnFinish = [this, note] {
            finished = true;
            note("finish");
        };
        return a;
    }
};

// Direct children of this process, in any state (a zombie counts).
int ChildProcesses() {
    int count = 0;
    const std::string self = std::to_string(::getpid());
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        std::string state, ppid;
        rest >> state >> ppid;
        if (ppid == self) ++count;
    }
    return count;
}

class FFmpegRunnerTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        if (!testing_support::FindOnPath("ffmpeg")) GTEST_SKIP() << "the ffmpeg tool is not installed";
        FFmpegRunner::SetExecutablePath({});
        work_ = root() / "work";
        fs::create_directories(work_);
    }
    void TearDown() override {
        FFmpegRunner::SetExecutablePath({});
        EXPECT_EQ(ChildProcesses(), 0) << "a child process was left behind";
    }

    static std::vector<std::string> Testsrc(const std::string& out, double seconds, bool realtime = false) {
        std::vector<std::string> a{"-y"};
        if (realtime) a.push_back("-re");
        a.insert(a.end(), {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25", "-t", std::to_string(seconds),
                           "-pix_fmt", "yuv420p", out});
        return a;
    }

    bool WaitFor(const Answers& a) {
        return testing_support::StepUntil(eng(), [&] { return a.finished; });
    }

    fs::path work_;
    std::thread::id main_ = std::this_thread::get_id();
};

TEST_F(FFmpegRunnerTest, SuccessAnswersInOrderOnTheMainThread) {
    FFmpegRunner runner;
    Answers a;
    const std::string out = (work_ / "clip.mp4").string();
    auto id = runner.SendFFMpegCommand(Testsrc(out, 1), out, a.Handlers(main_));
    EXPECT_TRUE(runner.IsRunning(id));
    ASSERT_TRUE(WaitFor(a));
    EXPECT_EQ(a.events, (std::vector<std::string>{"start", "progress", "success:" + out, "finish"})) << a.failure;
    EXPECT_FALSE(a.offMainThread);
    EXPECT_FALSE(runner.IsRunning(id));
    EXPECT_EQ(runner.runningCount(), 0u);
    EXPECT_GT(fs::file_size(out), 0u);
}

TEST_F(FFmpegRunnerTest, FailuresCarryTheReason) {
    const std::string missing = (work_ / "missing.mp4").string();
    const std::string out = (work_ / "out.mp4").string();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string resultPath;
        std::string executable;
        std::string expected;
    } cases[] = {
        {"missing input", {"-y", "-i", missing, out}, out, "", "No such file or directory"},
        {"exit 0 without the result", {"-f", "lavfi", "-i", "testsrc=d=0.2", "-f", "null", "-"}, out, "",
         "without writing the result " + out},
        {"unknown option", {"-no-such-option", out}, out, "", "exit code"},
        {"no executable", {"-version"}, "", (work_ / "nowhere" / "ffmpeg").string(), "could not start"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FFmpegRunner::SetExecutablePath(c.executable);
        FFmpegRunner runner;
        Answers a;
        runner.SendFFMpegCommand(c.args, c.resultPath, a.Handlers(main_));
        ASSERT_TRUE(WaitFor(a));
        ASSERT_GE(a.events.size(), 2u);
        EXPECT_EQ(a.events[a.events.size() - 2], "failure");
        EXPECT_EQ(a.events.back(), "finish");
        EXPECT_NE(a.failure.find(c.expected), std::string::npos) << a.failure;
    }
}

TEST_F(FFmpegRunnerTest, TimeLimitEndsTheChild) {
    // ffmpeg itself stops on SIGTERM; a program that ignores it is killed after the grace period.
    const fs::path stubborn = work_ / "stubborn";
    ASSERT_TRUE(engine::files::WriteFileAtomic(stubborn, std::string("#!/bin/sh\ntrap '' TERM\nexec sleep 60\n")));
    ::chmod(stubborn.c_str(), 0755);
    struct Case {
        const char* name;
        std::string executable;
    } cases[] = {{"ffmpeg", ""}, {"ignores SIGTERM", stubborn.string()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FFmpegRunner::SetExecutablePath(c.executable);
        FFmpegRunner runner;
        Answers a;
        FFmpegCommandOptions options;
        options.timeLimitSeconds = 0.5;
        options.terminateGraceSeconds = 0.5;
        const std::string out = (work_ / "long.mp4").string();
        runner.SendFFMpegCommand(Testsrc(out, 60, true), out, a.Handlers(main_), options);
        ASSERT_TRUE(WaitFor(a));
        EXPECT_EQ(a.failure, "timed out after 0.5 s");
        EXPECT_EQ(ChildProcesses(), 0);
    }
}

TEST_F(FFmpegRunnerTest, InterleavedCommandsAnswerTheirOwnHandlers) {
    FFmpegRunner runner;
    Answers slow, quick;
    const std::string slowOut = (work_ / "slow.mp4").string();
    const std::string quickOut = (work_ / "quick.mp4").string();
    auto slowId = runner.SendFFMpegCommand(Testsrc(slowOut, 1.5, true), slowOut, slow.Handlers(main_));
    auto quickId = runner.SendFFMpegCommand(Testsrc(quickOut, 0.2), quickOut, quick.Handlers(main_));
    EXPECT_NE(slowId, quickId);
    EXPECT_EQ(runner.runningCount(), 2u);
    ASSERT_TRUE(WaitFor(quick));
    EXPECT_FALSE(slow.finished) << "the real-time command cannot be done yet";
    ASSERT_TRUE(WaitFor(slow));
    EXPECT_EQ(quick.events, (std::vector<std::string>{"start", "progress", "success:" + quickOut, "finish"}));
    EXPECT_EQ(slow.events, (std::vector<std::string>{"start", "progress", "success:" + slowOut, "finish"}));
}

TEST_F(FFmpegRunnerTest, ArgumentsReachFfmpegLiterallyWithoutAShell) {
    FFmpegRunner runner;
    Answers a;
    const std::string odd = (work_ / "a;touch pwned;$(touch pwned2)`touch pwned3` *.mp4").string();
    runner.SendFFMpegCommand(Testsrc(odd, 0.2), odd, a.Handlers(main_));
    ASSERT_TRUE(WaitFor(a));
    EXPECT_EQ(a.events.back(), "finish");
    EXPECT_TRUE(fs::exists(odd)) << a.failure;
    for (const char* name : {"pwned", "pwned2", "pwned3"}) {
        EXPECT_FALSE(fs::exists(work_ / name));
        EXPECT_FALSE(fs::exists(fs::current_path() / name));
    }
}

TEST_F(FFmpegRunnerTest, FullArgumentsAddTheRunnersSafetyOptions) {
    const std::vector<std::string> prefix{"-nostdin", "-hide_banner", "-nostats", "-loglevel",
                                          "error",    "-progress",    "pipe:1"};
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> formats;
        std::vector<std::string> expected;  // after the prefix
    } cases[] = {
        {{"-y", "-i", "a.mp4", "o.gif"},
         {},
         {"-y", "-protocol_whitelist", "file,pipe", "-i", "a.mp4", "o.gif"}},
        {{"-y", "-i", "a.png", "-ignore_loop", "0", "-i", "b.gif", "-i", "c.webm", "o.mp4"},
         {"image2", "gif", ""},
         {"-y", "-protocol_whitelist", "file,pipe", "-f", "image2", "-pattern_type", "none", "-i", "a.png",
          "-ignore_loop", "0", "-protocol_whitelist", "file,pipe", "-f", "gif", "-i", "b.gif",
          "-protocol_whitelist", "file,pipe", "-i", "c.webm", "o.mp4"}},
    };
    for (const auto& c : cases) {
        FFmpegCommandOptions options;
        options.inputFormats = c.formats;
        auto expected = prefix;
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(FFmpegRunner::FullArguments(c.args, options), expected);
    }
}

TEST_F(FFmpegRunnerTest, InputsAreLimitedToLocalFilesAndTheForcedFormat) {
    const fs::path png = work_ / "pic.png";
    ASSERT_EQ(testing_support::RunProgram(*testing_support::FindOnPath("ffmpeg"),
                                          {"-nostdin", "-y", "-f", "lavfi", "-i", "testsrc=size=32x24", "-frames:v",
                                           "1", png.string()}),
              0);
    struct Case {
        const char* name;
        std::string input;
        std::string format;
        std::string expected;
    } cases[] = {
        {"network address", "http://127.0.0.1:9/x.mp4", "", "Protocol 'http' not on whitelist"},
        {"protocol wrapped around a file", "concat:" + png.string(), "", "Protocol 'concat' not on whitelist"},
        {"forced format", png.string(), "gif", "pic.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FFmpegRunner runner;
        Answers a;
        FFmpegCommandOptions options;
        options.inputFormats = {c.format};
        const std::string out = (work_ / "out.png").string();
        fs::remove(out);
        runner.SendFFMpegCommand({"-y", "-i", c.input, out}, out, a.Handlers(main_), options);
        ASSERT_TRUE(WaitFor(a));
        EXPECT_NE(a.failure.find(c.expected), std::string::npos) << a.failure;
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST_F(FFmpegRunnerTest, DestroyedRunnerEndsItsChildrenAndAnswersNoMore) {
    Answers a;
    {
        FFmpegRunner runner;
        const std::string out = (work_ / "long.mp4").string();
        runner.SendFFMpegCommand(Testsrc(out, 60, true), out, a.Handlers(main_));
        ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return !a.events.empty(); }));
    }
    EXPECT_EQ(ChildProcesses(), 0);
    Frames(5);
    EXPECT_EQ(a.events, std::vector<std::string>{"start"});
}

}  // namespace
