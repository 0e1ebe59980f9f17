#pragma once
// The baseline of the per-frame ratios: a plain copy of one RGBA frame of the given size.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

inline void CopyFrames(benchmark::State& state, int width, int height) {
    std::vector<uint8_t> source(static_cast<size_t>(width) * height * 4, 7), dest(source.size());
    for (auto _ : state) {
        std::memcpy(dest.data(), source.data(), source.size());
        benchmark::DoNotOptimize(dest.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}
