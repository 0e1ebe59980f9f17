// Parsing one object of 100,000 members (about 1 MB, as a large service answer or preferences file):
// the engine's checked parse into its insertion-ordered json, against nlohmann's plain json (sorted
// std::map objects) parsing the same text, for the ratio of the two.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/data/json_parse.h"
#include "engine/data/json_value.h"

namespace {

constexpr size_t kKeys = 100000;

const std::string& ObjectText() {
    static const std::string text = [] {
        std::string out = "{";
        for (size_t i = 0; i < kKeys; ++i) {
            if (i) out += ',';
            // Neither sorted nor clustered: keys as a service's ids would come.
            out += "\"k" + std::to_string((i * 7919) % 1000003) + "\":" + std::to_string(i % 1000);
        }
        return out + "}";
    }();
    return text;
}

void BM_JsonParseOurs(benchmark::State& state) {
    const std::string& text = ObjectText();
    for (auto _ : state) {
        engine::json::Json value;
        if (!engine::json::ParseChecked(text, value) || value.size() != kKeys) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonParseOurs)->Name("BM_JsonParse100kKeys")->Unit(benchmark::kMillisecond);

void BM_JsonParseBaseline(benchmark::State& state) {
    const std::string& text = ObjectText();
    for (auto _ : state) {
        nlohmann::json value = nlohmann::json::parse(text);
        if (value.size() != kKeys) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonParseBaseline)->Name("BM_NlohmannParse100kKeys")->Unit(benchmark::kMillisecond);

}  // namespace
