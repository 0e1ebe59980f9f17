// A 10-second 720p export (video with sound and one PNG overlay, the command built by
// CommandCreator) through FFMpegBridge and the ffmpeg runner, against the same ffmpeg command
// started directly (posix_spawn + wait), for the ratio of the two. The bridge's run steps the engine
// at the application's pace while it waits.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "capture/export/ffmpeg_bridge.h"
#include "capture/export/ffmpeg_command_builder.h"
#include "engine/core/engine.h"
#include "engine/data/paths.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// A one-second clip when the benchmarks only run once to show they still work (the test run).
const char* ClipSeconds() { return std::getenv("OSTREL_BENCH_SMOKE") ? "1" : "10"; }

// The input clip and overlay, made once per run in a temporary folder removed at exit.
struct ExportFixture {
    fs::path root, clip, overlay;
    std::string ffmpeg;
    bool ok = false;

    ExportFixture() {
        auto found = testing_support::FindOnPath("ffmpeg");
        if (!found) return;
        ffmpeg = found->string();
        root = testing_support::MakeTempFolder("export-bench");
        clip = root / "clip.mp4";
        overlay = root / "overlay.png";
        ok = testing_support::RunProgram(*found, {"-nostdin", "-y", "-f", "lavfi", "-i", "testsrc=size=1280x720:rate=30",
                                                  "-f", "lavfi", "-i", "sine=frequency=440", "-t", ClipSeconds(), "-c:v",
                                                  "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest",
                                                  clip.string()}) == 0 &&
             testing_support::RunProgram(*found, {"-nostdin", "-y", "-f", "lavfi", "-i",
                                                  "color=c=red@0.5:size=200x100,format=rgba", "-frames:v", "1",
                                                  overlay.string()}) == 0;
    }
    ~ExportFixture() {
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }

    Args Command(const std::string& out) const {
        using FFPostprocess::Corners;
        const Corners frame({0, 0, 0}, {0, 720, 0}, {1280, 720, 0}, {1280, 0, 0});
        const Corners sticker({100, 100, 0}, {100, 200, 0}, {300, 200, 0}, {300, 100, 0});
        FFPostprocess::OverlayData o(overlay.string(), sticker, frame, {1280, 720}, 15, 0, 0);
        return FFPostprocess::CommandCreator::GetCommandsForPostprocess(clip.string(), out, {1280, 720}, {o});
    }
};

const ExportFixture& Fixture() {
    static ExportFixture fixture;
    return fixture;
}

void BM_ExportThroughBridge(benchmark::State& state) {
    const auto& f = Fixture();
    if (!f.ok) {
        state.SkipWithError("ffmpeg is not installed or could not make the clip");
        return;
    }
    engine::Paths::Configure(f.root / "persistent", f.root / "cache", f.root / "streaming");
    engine::Engine eng;
    auto* bridge = FFMpegBridge::Instance();
    const std::string out = (f.root / "bridge.mp4").string();
    const Args args = f.Command(out);
    for (auto _ : state) {
        bool done = false, ok = false;
        bridge->ExecuteCommands(
            args, out,
            [&](const std::string&) { done = ok = true; }, {}, [&](const std::string&) { done = true; }, false);
        // The application's frame loop while it waits: one frame each 1/60 s, as `ostrel` paces it;
        // the export has ended in the frame that delivers its answer.
        for (auto next = std::chrono::steady_clock::now();;) {
            eng.Step(1.0 / 60.0);
            if (done) break;
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        if (!ok) {
            state.SkipWithError("the export failed");
            break;
        }
    }
}
BENCHMARK(BM_ExportThroughBridge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ExportDirect(benchmark::State& state) {
    const auto& f = Fixture();
    if (!f.ok) {
        state.SkipWithError("ffmpeg is not installed or could not make the clip");
        return;
    }
    Args args = f.Command((f.root / "direct.mp4").string());
    args.insert(args.begin(), {f.ffmpeg, "-nostdin", "-hide_banner", "-loglevel", "error"});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        int status = 0;
        bool ok = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                  ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        posix_spawn_file_actions_destroy(&actions);
        if (!ok) {
            state.SkipWithError("the direct ffmpeg run failed");
            break;
        }
    }
}
BENCHMARK(BM_ExportDirect)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
