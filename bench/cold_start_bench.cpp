// The cold start as a user sees it: the built `ostrel` started as a new process (default --step,
// default device), timed from the spawn to its log line saying the camera preview started. The
// scenario opens the front camera and quits; the process's exit is waited for but not timed.
// One untimed run first makes what a first start leaves in the run folder (a user's second start).
// OSTREL_COLD_START_APP names another build's `ostrel` to time instead, to compare two builds.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {
namespace fs = std::filesystem;

constexpr const char* kOpened = "Started camera preview";

struct Outcome {
    bool opened = false;
    bool exitedCleanly = false;
    double secondsToOpen = 0;
};

// Starts ostrel with `args`, reads its log on stderr until the camera opened, then lets it finish.
Outcome RunOnce(const std::vector<std::string>& args) {
    Outcome outcome;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return outcome;
    const char* other = std::getenv("OSTREL_COLD_START_APP");
    std::vector<std::string> owned{other && *other ? other : OSTREL_APP_PATH};
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return outcome;
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (!outcome.opened) {
            // The marker may straddle two reads: search the tail of what came before as well.
            const size_t from = text.size() > 64 ? text.size() - 64 : 0;
            text.append(buffer, static_cast<size_t>(n));
            if (text.find(kOpened, from) != std::string::npos) {
                outcome.opened = true;
                outcome.secondsToOpen = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                text.clear();
            } else if (text.size() > 65536) {
                text.erase(0, text.size() - 64);
            }
        }
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.exitedCleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return outcome;
}

void BM_ColdStartToCameraOpen(benchmark::State& state) {
    const fs::path root = fs::temp_directory_path() / ("ostrel-cold-start-bench-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path scenario = root / "open-camera.txt";
    std::ofstream(scenario) << "open-camera front\nquit\n";
    const std::vector<std::string> args{"--run-dir", (root / "run").string(), "--scenario", scenario.string(),
                                        "--verbose"};
    const Outcome first = RunOnce(args);
    if (!first.opened || !first.exitedCleanly) {
        state.SkipWithError(first.opened ? "ostrel did not exit cleanly" : "ostrel did not open the camera");
    } else {
        for (auto _ : state) {
            const Outcome run = RunOnce(args);
            if (!run.opened || !run.exitedCleanly) {
                state.SkipWithError(run.opened ? "ostrel did not exit cleanly" : "ostrel did not open the camera");
                break;
            }
            state.SetIterationTime(run.secondsToOpen);
        }
    }
    std::error_code ec;
    fs::remove_all(root, ec);
}
BENCHMARK(BM_ColdStartToCameraOpen)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
