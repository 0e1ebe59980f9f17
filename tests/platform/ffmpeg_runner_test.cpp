// The ffmpeg runner: answers on the main thread in order and per command, failure texts, time
// limits that end the child (SIGTERM, then SIGKILL), no shell, no children left behind.

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <limits>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/data/files.h"
#include "platform/ffmpeg/ffmpeg_runner.h"
#include "support/engine_fixture.h"
#include "support/held_input.h"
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

    // The handlers capture this object by address, so it must stay in place and outlive every
    // answer. Tests therefore declare Answers outside any block that destroys the runner early.
    FFmpegAnswers Handlers(std::thread::id mainThread) {
        auto note = [this, mainThread](std::string e) {
            if (std::this_thread::get_id() != mainThread) offMainThread = true;
            // How many progress reports arrive depends on the machine's speed. Folding a run of
            // them into one entry lets tests compare the whole list exactly: start, progress,
            // progress, finish is kept as start, progress, finish.
            if (!events.empty() && e == "progress" && events.back() == "progress") return;
            events.push_back(std::move(e));
        };
        FFmpegAnswers a;
        a.OnStart = [note] { note("start"); };
        a.OnProgress = [note](const std::string&) { note("progress"); };
        a.OnSuccess = [note](const std::string& path) { note("success:" + path); };
        // The text is kept in its own field and the event is the bare word, so the order can be
        // compared exactly while the message is only searched for a phrase.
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
        // Entries in /proc that are not processes have no stat file beneath them, and a process
        // may end during the scan; both are skipped.
        if (!std::getline(stat, line)) continue;
        // The second field is the program name in parentheses, which may itself contain spaces or
        // parentheses. Searching from the right finds the real end: in "12 (a) b) S 7" the state
        // is S and the parent is 7.
        auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        std::string state, ppid;
        rest >> state >> ppid;
        if (ppid == self) ++count;
    }
    return count;
}

// True while the process runs (a zombie has ended).
bool Alive(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    auto close = line.rfind(')');
    // The state letter stands two characters after the closing parenthesis, past one space.
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// Gives nothing while the file is absent, empty or without a positive number, so callers can poll
// it while a script is still writing it.
std::optional<pid_t> ReadPid(const fs::path& file) {
    std::ifstream in(file);
    long pid = 0;
    if (in >> pid && pid > 0) return static_cast<pid_t>(pid);
    return std::nullopt;
}

// Waits for other processes without stepping the engine (so no answer is delivered meanwhile).
bool Within30s(const std::function<bool()>& done) {
    // The steady clock keeps the limit right even if the system time is changed during the wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        ::poll(nullptr, 0, 5);
    }
    return true;
}

// Each test gets its own work folder, and the check for leftover children runs after the test
// body, when runners local to it have been destroyed.
class FFmpegRunnerTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        if (!testing_support::FindOnPath("ffmpeg")) GTEST_SKIP() << "the ffmpeg tool is not installed";
        // The executable path is static, shared by every runner, so it is reset before and after
        // each test to keep one test's script out of the next.
        FFmpegRunner::SetExecutablePath({});
        work_ = root() / "work";
        fs::create_directories(work_);
    }
    void TearDown() override {
        FFmpegRunner::SetExecutablePath({});
        // Zombies count here, so this fails for a child that was ended but never waited for as
        // well as for one still running.
        EXPECT_EQ(ChildProcesses(), 0) << "a child process was left behind";
    }

    // Builds arguments for a small generated clip that needs no input file. With realtime, -re
    // paces reading at playback speed, so 60 seconds of video keeps the command busy for about a
    // minute instead of finishing almost at once.
    static std::vector<std::string> Testsrc(const std::string& out, double seconds, bool realtime = false) {
        std::vector<std::string> a{"-y"};
        if (realtime) a.push_back("-re");
        a.insert(a.end(), {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25", "-t", std::to_string(seconds),
                           "-pix_fmt", "yuv420p", out});
        return a;
    }

    // A stand-in for ffmpeg: a shell script whose last argument names a file for it to use.
    fs::path Script(const std::string& name, const std::string& body) {
        // The loop in the script's second line runs over all arguments and does nothing, which
        // leaves the final one in $last for the body to use.
        const fs::path path = work_ / name;
        EXPECT_TRUE(engine::files::WriteFileAtomic(path, "#!/bin/sh\nfor last; do :; done\n" + body));
        ::chmod(path.c_str(), 0755);
        return path;
    }

    // Answers are delivered while the engine steps, so waiting has to step it; a plain sleep here
    // would never see the finish.
    bool WaitFor(const Answers& a) {
        return testing_support::StepUntil(eng(), [&] { return a.finished; });
    }

    fs::path work_;
    // Taken when the fixture is constructed, on the thread that also runs the test body and steps
    // the engine.
    std::thread::id main_ = std::this_thread::get_id();
};

TEST_F(FFmpegRunnerTest, SuccessAnswersInOrderOnTheMainThread) {
    FFmpegRunner runner;
    Answers a;
    const std::string out = (work_ / "clip.mp4").string();
    auto id = runner.SendFFMpegCommand(Testsrc(out, 1), out, a.Handlers(main_));
    // The command counts as running as soon as the send returns, before any answer has been
    // delivered.
    EXPECT_TRUE(runner.IsRunning(id));
    ASSERT_TRUE(WaitFor(a));
    EXPECT_EQ(a.events, (std::vector<std::string>{"start", "progress", "success:" + out, "finish"})) << a.failure;
    EXPECT_FALSE(a.offMainThread);
    EXPECT_FALSE(runner.IsRunning(id));
    EXPECT_EQ(runner.runningCount(), 0u);
    EXPECT_GT(fs::file_size(out), 0u);
}

// Each case fails at a different stage: opening the input, checking the result after a clean exit,
// parsing options, and starting the program at all. The second one shows that exit code 0 is not
// enough when the named result file does not exist.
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
        // Only the last two events are compared, because what comes before them depends on how far
        // the command got before failing.
        EXPECT_EQ(a.events[a.events.size() - 2], "failure");
        EXPECT_EQ(a.events.back(), "finish");
        EXPECT_NE(a.failure.find(c.expected), std::string::npos) << a.failure;
    }
}

TEST_F(FFmpegRunnerTest, TimeLimitEndsTheChild) {
    // ffmpeg itself stops on SIGTERM; a program that ignores it is killed after the grace period.
    const fs::path stubborn = work_ / "stubborn";
    // An ignored signal stays ignored across exec, so the sleep that replaces the shell also
    // survives SIGTERM and only SIGKILL ends it.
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
        // Half a second for the limit and half for the grace period: the stubborn script can take
        // about one second to end, while its 60-second sleep would otherwise hold the test.
        options.timeLimitSeconds = 0.5;
        options.terminateGraceSeconds = 0.5;
        const std::string out = (work_ / "long.mp4").string();
        runner.SendFFMpegCommand(Testsrc(out, 60, true), out, a.Handlers(main_), options);
        ASSERT_TRUE(WaitFor(a));
        // Both cases must report the limit as the reason, whichever signal ended the child.
        EXPECT_EQ(a.failure, "timed out after 0.5 s");
        // Checked while the runner still exists: by the time finish is delivered, the child has
        // already been waited for.
        EXPECT_EQ(ChildProcesses(), 0);
    }
}

TEST_F(FFmpegRunnerTest, InterleavedCommandsAnswerTheirOwnHandlers) {
    FFmpegRunner runner;
    Answers slow, quick;
    const std::string slowOut = (work_ / "slow.mp4").string();
    const std::string quickOut = (work_ / "quick.mp4").string();
    // The first command's input is held back until Release, so it cannot end before the second
    // one. The order is thereby fixed by the test and not by how fast the machine is.
    testing_support::HeldInput held(work_ / "held");
    ASSERT_TRUE(held.ok());
    std::vector<std::string> slowArgs{"-y"};
    for (const auto& a : held.Args()) slowArgs.push_back(a);
    // Output options must come directly before the output they apply to, so they follow the held
    // input's arguments.
    slowArgs.insert(slowArgs.end(), {"-pix_fmt", "yuv420p", slowOut});
    auto slowId = runner.SendFFMpegCommand(slowArgs, slowOut, slow.Handlers(main_));
    auto quickId = runner.SendFFMpegCommand(Testsrc(quickOut, 0.2), quickOut, quick.Handlers(main_));
    EXPECT_NE(slowId, quickId);
    EXPECT_EQ(runner.runningCount(), 2u);
    ASSERT_TRUE(WaitFor(quick));
    EXPECT_FALSE(slow.finished) << "the held command cannot be done yet";
    // Only now can the slow command complete; releasing before the quick one had finished would
    // make the check above meaningless.
    ASSERT_TRUE(held.Release(25));
    ASSERT_TRUE(WaitFor(slow));
    EXPECT_EQ(quick.events, (std::vector<std::string>{"start", "progress", "success:" + quickOut, "finish"}));
    EXPECT_EQ(slow.events, (std::vector<std::string>{"start", "progress", "success:" + slowOut, "finish"}));
}

TEST_F(FFmpegRunnerTest, ArgumentsReachFfmpegLiterallyWithoutAShell) {
    FFmpegRunner runner;
    Answers a;
    // One file name with a command separator, both forms of command substitution, a space and a
    // wildcard. If a shell saw it, the touch commands would run and the clip would end up under
    // another name.
    const std::string odd = (work_ / "a;touch pwned;$(touch pwned2)`touch pwned3` *.mp4").string();
    runner.SendFFMpegCommand(Testsrc(odd, 0.2), odd, a.Handlers(main_));
    ASSERT_TRUE(WaitFor(a));
    EXPECT_EQ(a.events.back(), "finish");
    EXPECT_TRUE(fs::exists(odd)) << a.failure;
    // A touch run by a shell would create its file in the current folder, so that is searched
    // along with the work folder.
    for (const char* name : {"pwned", "pwned2", "pwned3"}) {
        EXPECT_FALSE(fs::exists(work_ / name));
        EXPECT_FALSE(fs::exists(fs::current_path() / name));
    }
}

// Compares the argument list without starting anything. ffmpeg applies options to the next file on
// the line, so the whitelist has to be repeated before each input and before the output. In the
// second case the formats pair with the inputs by position: a.png gets image2 with pattern
// matching turned off, b.gif gets gif, and c.webm gets no forced format. With no output, as in the
// third case, nothing is added at the end.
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
         {"-y", "-protocol_whitelist", "file,pipe", "-i", "a.mp4", "-protocol_whitelist", "file,pipe", "o.gif"}},
        {{"-y", "-i", "a.png", "-ignore_loop", "0", "-i", "b.gif", "-i", "c.webm", "o.mp4"},
         {"image2", "gif", ""},
         {"-y", "-protocol_whitelist", "file,pipe", "-f", "image2", "-pattern_type", "none", "-i", "a.png",
          "-ignore_loop", "0", "-protocol_whitelist", "file,pipe", "-f", "gif", "-i", "b.gif",
          "-protocol_whitelist", "file,pipe", "-i", "c.webm", "-protocol_whitelist", "file,pipe", "o.mp4"}},
        {{"-i", "a.mp4"}, {}, {"-protocol_whitelist", "file,pipe", "-i", "a.mp4"}},
        {{"-i", "a.mp4", "-f", "null", "-"},
         {},
         {"-protocol_whitelist", "file,pipe", "-i", "a.mp4", "-f", "null", "-protocol_whitelist", "file,pipe", "-"}},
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
    // A real, decodable picture is needed, so that the later refusals come from the protocol or
    // format limits and not from a bad file.
    ASSERT_EQ(testing_support::RunProgram(*testing_support::FindOnPath("ffmpeg"),
                                          {"-nostdin", "-y", "-f", "lavfi", "-i", "testsrc=size=32x24", "-frames:v",
                                           "1", png.string()}),
              0);
    // The concat case names a local file that exists, so only the protocol in front of it can be
    // the reason for refusal. In the last case a valid PNG is read as GIF; detecting the format
    // from the content would have accepted it.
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
        // All cases share one output path, so a file from an earlier case must not be mistaken for
        // this one's.
        fs::remove(out);
        runner.SendFFMpegCommand({"-y", "-i", c.input, out}, out, a.Handlers(main_), options);
        ASSERT_TRUE(WaitFor(a));
        EXPECT_NE(a.failure.find(c.expected), std::string::npos) << a.failure;
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST_F(FFmpegRunnerTest, DestroyedRunnerEndsItsChildrenAndAnswersNoMore) {
    Answers a;
    const std::string out = (work_ / "long.mp4").string();
    {
        FFmpegRunner runner;
        runner.SendFFMpegCommand(Testsrc(out, 60, true), out, a.Handlers(main_));
        // Waits until the output file exists, so that destroying the runner really has a partial
        // result to remove.
        ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return !a.events.empty() && fs::exists(out); }));
    }
    EXPECT_EQ(ChildProcesses(), 0);
    // Answers still queued for the main thread would be delivered in these frames.
    Frames(5);
    // The list stays as it was at destruction: neither a failure nor a finish is added for the
    // ended command.
    EXPECT_EQ(a.events, std::vector<std::string>{"start"});
    EXPECT_FALSE(fs::exists(out)) << "the partial result of the ended command stays behind";
}

TEST_F(FFmpegRunnerTest, AResultNobodyReceivesIsRemovedAndOthersFilesStay) {
    const std::string out = (work_ / "clip.mp4").string();
    const std::string kept = (work_ / "kept.mp4").string();
    ASSERT_TRUE(engine::files::WriteFileAtomic(kept, std::string("mine")));
    Answers a, b;
    {
        FFmpegRunner runner;
        runner.SendFFMpegCommand(Testsrc(out, 0.2), out, a.Handlers(main_));
        // A command that fails before writing leaves an existing file at its result path alone.
        runner.SendFFMpegCommand({"-y", "-i", (work_ / "missing.mp4").string(), kept}, kept, b.Handlers(main_));
        // Both children are gone and the clip is written, yet the engine has not stepped, so the
        // success is still undelivered when the runner is destroyed. Using WaitFor here would
        // deliver it and defeat the test.
        ASSERT_TRUE(Within30s([&] { return ChildProcesses() == 0 && fs::exists(out) && fs::file_size(out) > 0; }));
    }  // before any answer was delivered
    Frames(3);
    EXPECT_TRUE(a.events.empty());
    // The caller never learned of this clip, so it is removed with the runner although the command
    // succeeded.
    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(fs::exists(kept));
}

TEST_F(FFmpegRunnerTest, TimeLimitsMustBeSecondsAndHugeOnesMeanNone) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN and negative values are refused for the limit and the grace period alike. 1e300 is
    // finite but far beyond what an integer clock duration can hold, so it has to be treated like
    // infinity and not converted directly.
    struct Case {
        double limit, grace;
        bool runs;
    } cases[] = {{nan, 2, false}, {-1, 2, false}, {10, nan, false}, {10, -0.5, false},
                 {1e300, 2, true}, {inf, 2, true},  {10, 1e300, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.limit) + " / " + std::to_string(c.grace));
        FFmpegRunner runner;
        Answers a;
        FFmpegCommandOptions options;
        options.timeLimitSeconds = c.limit;
        options.terminateGraceSeconds = c.grace;
        const std::string out = (work_ / "clip.mp4").string();
        runner.SendFFMpegCommand(Testsrc(out, 0.2), out, a.Handlers(main_), options);
        ASSERT_TRUE(WaitFor(a));
        if (c.runs) {
            EXPECT_EQ(a.events.front(), "start") << a.failure;
            EXPECT_EQ(a.events[a.events.size() - 2], "success:" + out) << a.failure;
        } else {
            // A refused command has no start event, but it still ends with finish, so a caller
            // waiting for that is not left hanging.
            EXPECT_EQ(a.events, (std::vector<std::string>{"failure", "finish"}));
            EXPECT_NE(a.failure.find("is not a number of seconds"), std::string::npos) << a.failure;
        }
    }
}

// A listening loopback socket: a command that opened the output as a network address would connect.
struct Listener {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Stays 0 when any step of the setup fails, which the test checks before relying on the
    // listener.
    int port = 0;
    Listener() {
        // Zeroing the address leaves the port at 0, which asks the system for any free one;
        // getsockname then tells which it chose.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 && ::listen(fd, 4) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port = ntohs(addr.sin_port);
    }
    ~Listener() { ::close(fd); }
    // A listening socket becomes readable when a connection is waiting, so nothing has to be
    // accepted, and the zero timeout makes this an immediate check.
    bool Connected() const {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0;
    }
};

TEST_F(FFmpegRunnerTest, AnOutputThatReadsAsANetworkAddressIsRefusedOrWrittenAsAFile) {
    Listener listener;
    // Without a working listener the check for connections would pass for the wrong reason.
    ASSERT_GT(listener.port, 0);
    const std::string host = "127.0.0.1:" + std::to_string(listener.port);
    const fs::path folderLikeAUrl = work_ / "tcp:" / "" / host;
    fs::create_directories(folderLikeAUrl);
    struct Case {
        const char* name;
        std::string output;
        bool written;
    } cases[] = {
        {"relative run folder named tcp://", "tcp://" + host + "/run/gallery/clip.mp4", false},
        {"http address", "http://" + host + "/clip.mp4", false},
        {"absolute folder that contains tcp://", (folderLikeAUrl / "clip.mp4").string(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FFmpegRunner runner;
        Answers a;
        // No result path is named, so a refusal has to come from ffmpeg's own message and not from
        // the check for a missing result.
        runner.SendFFMpegCommand(Testsrc(c.output, 0.2), "", a.Handlers(main_));
        ASSERT_TRUE(WaitFor(a));
        EXPECT_FALSE(listener.Connected()) << "ffmpeg opened " << c.output << " over the network";
        if (c.written) {
            // Success repeats the result path it was given, so nothing follows the colon here.
            EXPECT_EQ(a.events[a.events.size() - 2], "success:") << a.failure;
            EXPECT_GT(fs::file_size(c.output), 0u);
        } else {
            EXPECT_NE(a.failure.find("not on whitelist"), std::string::npos) << a.failure;
        }
    }
}

TEST_F(FFmpegRunnerTest, WhatACommandLeftRunningInItsGroupEndsWithIt) {
    // Exits at once, leaving a descendant that holds the output pipes.
    FFmpegRunner::SetExecutablePath(Script("leaves-one-behind", "sleep 60 &\necho $! > \"$last\"\nexit 0\n"));
    FFmpegRunner runner;
    Answers a;
    const fs::path pidFile = work_ / "descendant.pid";
    runner.SendFFMpegCommand({pidFile.string()}, "", a.Handlers(main_));
    ASSERT_TRUE(WaitFor(a));
    EXPECT_EQ(a.events[a.events.size() - 2], "success:") << a.failure;
    // The sleep is a grandchild, which the count of direct children in TearDown cannot see, so the
    // script records its id and the test follows it by that.
    auto descendant = ReadPid(pidFile);
    ASSERT_TRUE(descendant);
    EXPECT_TRUE(Within30s([&] { return !Alive(*descendant); })) << "the descendant outlived the command";
}

TEST_F(FFmpegRunnerTest, AnApplicationKilledOutrightTakesItsCommandWithIt) {
    // The shell writes its own id and then execs, which keeps the id, so the recorded number
    // belongs to the sleep itself.
    const fs::path program = Script("records-itself", "echo $$ > \"$last\"\nexec sleep 60\n");
    const fs::path pidFile = work_ / "command.pid";
    const pid_t app = ::fork();
    ASSERT_GE(app, 0);
    if (app == 0) {
        // The application: starts a command and waits to be killed.
        FFmpegRunner::SetExecutablePath(program);
        // This process ends by SIGKILL, so no destructor runs and the runner gets no chance to end
        // its command.
        auto* runner = new FFmpegRunner;
        runner->SendFFMpegCommand({pidFile.string()}, "", {});
        for (;;) ::pause();
    }
    std::optional<pid_t> command;
    // The result is kept and asserted later, so that the forked process is killed and waited for
    // even when the command never started.
    const bool started = Within30s([&] { return (command = ReadPid(pidFile)).has_value(); });
    ::kill(app, SIGKILL);
    // waitpid can be interrupted by a signal, so it is retried; the forked process would otherwise
    // remain as a zombie and fail the check in TearDown.
    while (::waitpid(app, nullptr, 0) < 0 && errno == EINTR) {
    }
    ASSERT_TRUE(started);
    EXPECT_TRUE(Within30s([&] { return !Alive(*command); })) << "the command outlived the application";
    // Cleans up after a failed expectation, so a surviving sleep does not outlast the test.
    if (Alive(*command)) ::kill(*command, SIGKILL);
}

}  // namespace
