// Encoding a recorded GIF: quantising and writing a ring of 512 x 288 frames, as a save does on its
// worker thread.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/media/gif_encoder.h"

namespace {

constexpr int kW = 512, kH = 288;

// A moving gradient, so every frame has its own colours.
std::vector<std::vector<uint8_t>> MakeRing(int frames) {
    std::vector<std::vector<uint8_t>> ring(frames, std::vector<uint8_t>(static_cast<size_t>(kW) * kH * 4));
    for (int f = 0; f < frames; ++f)
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                uint8_t* p = &ring[f][(static_cast<size_t>(y) * kW + x) * 4];
                p[0] = static_cast<uint8_t>(x / 2 + f * 3);
                p[1] = static_cast<uint8_t>(y + f * 5);
                p[2] = static_cast<uint8_t>((x + y) / 3);
                p[3] = 255;
            }
    return ring;
}

// Frames per second of the GIF encoded: 25 frames per iteration (one second at 25 fps).
void BM_GifEncodeRing512x288(benchmark::State& state) {
    const auto ring = MakeRing(25);
    engine::GifEncodeOptions options;
    options.delayCentiseconds = 4;
    std::vector<uint8_t> out;
    for (auto _ : state) {
        if (!engine::EncodeGif(kW, kH, ring, options, out)) state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ring.size()));
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_GifEncodeRing512x288)->Unit(benchmark::kMillisecond);

}  // namespace
