// One frame of the engine's loop with 10,000 updating components and 10,000 routines waiting on
// time, beside a plain loop making the same number of virtual calls.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace {
// Compares a full engine step with bare virtual calls, both over kCount objects and both reported
// as items per second. The engine side creates tickers and waiting routines, takes one untimed
// step, then times further steps. The plain side only walks a vector and calls Update.
constexpr int kCount = 10000;

struct Ticker : engine::Component {
    int ticks = 0;
    void Update() override { ++ticks; }
};

struct Waiter : engine::Component {
    engine::Routine Wait() {
        // At 1/60 per step a wait of 1000 spans about 60,000 steps, so until then the routines add
        // only the cost of waiting.
        for (;;) co_await engine::WaitForSeconds(1000);
    }
};

void BM_EngineFrame(benchmark::State& state) {
    engine::Engine engine;
    for (int i = 0; i < kCount; ++i) engine::GameObject::Create("ticker").AddComponent<Ticker>();
    auto& host = engine::GameObject::Create("routines").AddComponent<Waiter>();
    for (int i = 0; i < kCount; ++i) host.StartRoutine(host.Wait());
    engine.Step(1.0 / 60);  // Start for everyone
    for (auto _ : state) engine.Step(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

struct Plain {
    virtual ~Plain() = default;
    virtual void Update() = 0;
};
struct PlainTicker : Plain {
    int ticks = 0;
    void Update() override { ++ticks; }
};

void BM_PlainVirtualCalls(benchmark::State& state) {
    std::vector<std::unique_ptr<Plain>> items;
    for (int i = 0; i < kCount; ++i) items.push_back(std::make_unique<PlainTicker>());
    for (auto _ : state) {
        for (auto& item : items) item->Update();
        // Makes the compiler treat the ticks as observed, so the increments are not optimised
        // away.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PlainVirtualCalls)->Unit(benchmark::kMicrosecond);
}  // namespace
