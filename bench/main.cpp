// The benchmarks' entry point: Google Benchmark's own, except that the run fails (exit status 1)
// when a benchmark reports an error, such as a set-up that could not be made.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {
class FailingOnErrors : public benchmark::ConsoleReporter {
public:
    bool failed = false;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.error_occurred) failed = true;
        ConsoleReporter::ReportRuns(runs);
    }
};
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    FailingOnErrors reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.failed) std::fprintf(stderr, "a benchmark reported an error\n");
    return reporter.failed ? 1 : 0;
}
