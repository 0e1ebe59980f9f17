// Reads Google Benchmark's JSON output and prints ratios of pairs of benchmarks beside their goals.
//
//   ostrel_bench_summary results.json "label|BM_Ours|BM_Baseline|goal" "label|BM_Alone||goal ms" ...
//
// An entry with no baseline compares the benchmark's own time, in milliseconds, with the goal: met
// when it is below it.
//
// A benchmark is found by its registered name (the run name up to the first '/'); a benchmark run
// with several arguments counts by its first. Its time is the median of its repetitions when there
// are several, else its real time per iteration. A pair with a side missing or in error is "not
// measured".

#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace {

double Nanoseconds(const nlohmann::json& run) {
    const std::string unit = run.value("time_unit", "ns");
    const double scale = unit == "s" ? 1e9 : unit == "ms" ? 1e6 : unit == "us" ? 1e3 : 1;
    return run.value("real_time", 0.0) * scale;
}

// Registered name -> time: medians win over single runs. The first argument is the one registered
// first (its instance index), not the first met: interleaved repetitions come in any order.
std::map<std::string, double> Times(const nlohmann::json& results) {
    struct Found {
        long instance;
        double ns;
    };
    std::map<std::string, Found> single, median;
    auto keep = [](std::map<std::string, Found>& into, const std::string& name, Found found) {
        auto at = into.find(name);
        if (at == into.end() || found.instance < at->second.instance) into[name] = found;
    };
    for (const auto& run : results.value("benchmarks", nlohmann::json::array())) {
        if (run.value("error_occurred", false)) continue;
        std::string name = run.value("run_name", run.value("name", ""));
        name = name.substr(0, name.find('/'));
        const Found found{run.value("per_family_instance_index", 0L), Nanoseconds(run)};
        if (run.value("run_type", "iteration") == "aggregate") {
            if (run.value("aggregate_name", "") == "median") keep(median, name, found);
        } else {
            keep(single, name, found);
        }
    }
    std::map<std::string, double> times;
    for (const auto& [name, found] : single) times[name] = found.ns;
    for (const auto& [name, found] : median) times[name] = found.ns;
    return times;
}

std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(by, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s results.json \"label|ours|baseline|goal\"...\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1]);
    nlohmann::json results = nlohmann::json::parse(in, nullptr, false);
    if (results.is_discarded()) {
        std::fprintf(stderr, "%s is not benchmark JSON output\n", argv[1]);
        return 2;
    }
    const auto times = Times(results);
    std::printf("\n%-44s %10s %8s\n", "ratio", "measured", "goal");
    for (int i = 2; i < argc; ++i) {
        const auto parts = Split(argv[i], '|');
        if (parts.size() != 4) {
            std::fprintf(stderr, "not an entry \"label|ours|baseline|goal\": %s\n", argv[i]);
            return 2;
        }
        const double goal = std::stod(parts[3]);
        auto ours = times.find(parts[1]);
        if (parts[2].empty()) {
            if (ours == times.end()) {
                std::printf("%-44s %10s %6s%.0fms\n", parts[0].c_str(), "not measured", "<", goal);
                continue;
            }
            const double ms = ours->second / 1e6;
            std::printf("%-44s %8.1fms %6s%.0fms  %s\n", parts[0].c_str(), ms, "<", goal, ms < goal ? "met" : "NOT MET");
            continue;
        }
        auto base = times.find(parts[2]);
        if (ours == times.end() || base == times.end() || base->second <= 0) {
            std::printf("%-44s %10s %7s%.2fx\n", parts[0].c_str(), "not measured", "<=", goal);
            continue;
        }
        const double ratio = ours->second / base->second;
        std::printf("%-44s %9.2fx %7s%.2fx  %s\n", parts[0].c_str(), ratio, "<=", goal,
                    ratio <= goal ? "met" : "NOT MET");
    }
    return 0;
}
