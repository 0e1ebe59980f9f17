#!/usr/bin/env bash
# Builds optimised, runs the benchmarks and prints each ratio beside its goal.
#
# Ratios are of pairs of benchmarks run side by side in one run, named by the name each benchmark
# is registered under (BENCHMARK(BM_Name); options such as /real_time after it do not count). A
# pair of names is a stable interface: keep these names, or change them here too.
#
#   ratio                                   ours                              baseline                   goal
#   engine frame vs plain virtual loop      BM_EngineFrame                    BM_PlainVirtualCalls       3
#   720p render vs frame copy               BM_RenderFrame1280x720            BM_FrameMemcpy             4
#   tracking frame vs frame copy            BM_TrackingFrame                  BM_FrameMemcpy1080x1920    8
#   our detection vs bare detectMultiScale  BM_DetectFaces                    BM_DetectFacesBareCascade  1.2
#   recorder main thread vs frame copy      BM_RecorderCommitFrameMainThread  BM_FrameMemcpy             1.5
#   export via bridge vs direct ffmpeg      BM_ExportThroughBridge            BM_ExportDirect            1.05
#   JSON parse, 100,000 keys, vs nlohmann   BM_JsonParse100kKeys              BM_NlohmannParse100kKeys   1.5
#   cold start to the camera open           BM_ColdStartToCameraOpen          (none: milliseconds)       < 100 ms
#
# BM_FrameMemcpy (bench/recorder_bench.cpp) copies one 1280x720 RGBA frame, BM_FrameMemcpy1080x1920
# (bench/tracking_bench.cpp) one frame of the application's camera size, at which the tracking frame
# runs. The cold start is the built `ostrel` started as a process, timed to its camera's opening.
# The time of a benchmark is its median over repetitions when --benchmark_repetitions is given, else
# its real time per iteration. A pair with a benchmark missing from the run (not built, filtered
# out, or in error) is reported as "not measured". An entry without a baseline compares the time
# itself, in milliseconds, with its goal. Arguments are passed on to the benchmark program, e.g.
#   scripts/bench.sh --benchmark_filter='Engine|Plain' --benchmark_repetitions=5
# On a shared, busy machine the two sides of a ratio see different loads unless their repetitions
# alternate: add --benchmark_enable_random_interleaving=true.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${OSTREL_BENCH_BUILD:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release -DOSTREL_TESTS=OFF -DOSTREL_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target ostrel_bench ostrel_bench_summary

pairs=(
  "engine frame vs plain virtual loop|BM_EngineFrame|BM_PlainVirtualCalls|3"
  "720p render vs frame copy|BM_RenderFrame1280x720|BM_FrameMemcpy|4"
  "tracking frame vs frame copy|BM_TrackingFrame|BM_FrameMemcpy1080x1920|8"
  "our detection vs bare detectMultiScale|BM_DetectFaces|BM_DetectFacesBareCascade|1.2"
  "recorder main thread vs frame copy|BM_RecorderCommitFrameMainThread|BM_FrameMemcpy|1.5"
  "export via bridge vs direct ffmpeg|BM_ExportThroughBridge|BM_ExportDirect|1.05"
  "JSON parse, 100,000 keys, vs nlohmann|BM_JsonParse100kKeys|BM_NlohmannParse100kKeys|1.5"
  "cold start to the camera open|BM_ColdStartToCameraOpen||100"
)
results="$build/bench-results.json"
rm -f "$results"
status=0
"$build/bench/ostrel_bench" --benchmark_out="$results" --benchmark_out_format=json "$@" || status=$?
if [ -f "$results" ]; then
  "$build/bench/ostrel_bench_summary" "$results" "${pairs[@]}"
fi
exit "$status"
