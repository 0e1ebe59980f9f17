// The video recorder on 1280x720 frames: what committing a rendered frame costs the main thread
// (a burst the worker can queue without waiting), both as the camera input commits its render target
// (the pixels handed over, no copy) and as a ready texture is committed (copied), the sustained rate
// at which frames are encoded (committing as fast as the worker takes them), beside a plain copy of
// the frame's bytes.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/engine.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture2d.h"
#include "engine/media/mp4_recorder.h"
#include "frame_copy.h"
#include "support/temp_folder.h"

namespace {

using namespace engine;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int64_t kFrameNs = 1'000'000'000 / 30;
// The recorder queues this many frames before CommitFrame waits for the worker.
constexpr int kBurst = 8;

Texture2D& Pattern() {
    Texture2D& t = AssetStore::Create<Texture2D>(kWidth, kHeight);
    auto bytes = t.GetRawTextureData();
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>((i * 7) ^ (i >> 11));
    t.Apply();
    return t;
}

std::filesystem::path OutputPath() {
    static const std::filesystem::path folder = testing_support::MakeTempFolder("recorder-bench");
    return folder / "bench.mp4";
}

std::shared_ptr<MP4Recorder> MakeRecorder(benchmark::State& state) {
    MP4RecorderSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    std::string error;
    auto recorder = MP4Recorder::Create(settings, OutputPath(), &error);
    if (!recorder) state.SkipWithError(error.c_str());
    return recorder;
}

void Done(std::shared_ptr<MP4Recorder>& recorder) {
    recorder->FinishWriting({});
    recorder.reset();  // joins the worker once the file is complete
    std::error_code ec;
    std::filesystem::remove(OutputPath(), ec);
}

// Bursts of frames that fit the queue, each committed by `commit(index)`; the wait for the worker is
// not timed.
// The first bursts, untimed, make the recorder's frame buffers (one per queued frame, once per
// recording): the steady state is timed.
template <class Commit>
void CommitBursts(benchmark::State& state, MP4Recorder& recorder, Commit commit) {
    int64_t committed = 0;
    for (int warmUp = 0; warmUp < 3; ++warmUp) {
        for (int i = 0; i < kBurst; ++i) commit(committed++);
        while (recorder.framesWritten() < committed) std::this_thread::yield();
    }
    for (auto _ : state) {
        if (committed % kBurst == 0)
            while (recorder.framesWritten() < committed) std::this_thread::yield();
        const auto start = std::chrono::steady_clock::now();
        commit(committed);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        ++committed;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kWidth) * kHeight * 4);
}

// Main-thread cost as the camera input commits its rendered target.
void BM_RecorderCommitFrameMainThread(benchmark::State& state) {
    Engine engine;
    RenderTexture& target = AssetStore::Create<RenderTexture>(kWidth, kHeight);
    target.Create();
    auto recorder = MakeRecorder(state);
    if (!recorder) return;
    CommitBursts(state, *recorder, [&](int64_t i) { recorder->CommitFrameExchanging(target, i * kFrameNs); });
    Done(recorder);
}
// A commit takes about a microsecond, so an automatic count would queue far more frames than the
// untimed encoding can take in reasonable time.
BENCHMARK(BM_RecorderCommitFrameMainThread)->Unit(benchmark::kMicrosecond)->Iterations(96)->UseManualTime();

// Main-thread cost of a ready texture, whose pixels are copied.
void BM_RecorderCommitFrameCopy(benchmark::State& state) {
    Engine engine;
    Texture2D& frame = Pattern();
    auto recorder = MakeRecorder(state);
    if (!recorder) return;
    CommitBursts(state, *recorder, [&](int64_t i) { recorder->CommitFrame(frame, i * kFrameNs); });
    Done(recorder);
}
BENCHMARK(BM_RecorderCommitFrameCopy)->Unit(benchmark::kMicrosecond)->UseManualTime();

// Throughput: frames committed back to back, so the time per frame is the encoder's pace.
void BM_RecorderSustainedFrames(benchmark::State& state) {
    Engine engine;
    Texture2D& frame = Pattern();
    auto recorder = MakeRecorder(state);
    if (!recorder) return;
    int64_t committed = 0;
    for (auto _ : state) {
        recorder->CommitFrame(frame, committed * kFrameNs);
        ++committed;
    }
    while (recorder->framesWritten() < committed) std::this_thread::yield();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(committed), benchmark::Counter::kIsRate);
    Done(recorder);
}
BENCHMARK(BM_RecorderSustainedFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameMemcpy(benchmark::State& state) {
    CopyFrames(state, kWidth, kHeight);
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
