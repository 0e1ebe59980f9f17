#!/usr/bin/env bash
# Builds the libFuzzer harnesses (fuzz/) and runs each for a while from its seed corpus.
#   scripts/fuzz.sh [seconds per harness, default 60] [harness ...]
# New inputs go to build-fuzz/corpus/<harness>/ (the committed seeds stay as they are); crashes
# are written to build-fuzz/crashes/<harness>/ and make the script fail at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
build=${OSTREL_FUZZ_BUILD:-build-fuzz}
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DOSTREL_FUZZ=ON -DOSTREL_TESTS=OFF -DOSTREL_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target ostrel_fuzzers
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for seeds in fuzz/corpus/*/; do harnesses+=("$(basename "$seeds")"); done
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()
for name in "${harnesses[@]}"; do
  corpus="$build/corpus/$name" crashes="$build/crashes/$name"
  mkdir -p "$corpus" "$crashes"
  echo "== $name: ${seconds}s"
  if ! "$build/fuzz/${name}_fuzz" "$corpus" "fuzz/corpus/$name" -max_total_time="$seconds" \
       -timeout=20 -artifact_prefix="$crashes/" -print_final_stats=1 2>"$build/$name.log"; then
    failed+=("$name")
    tail -n 40 "$build/$name.log"
  fi
  grep -E "^stat::number_of_executed_units|^stat::new_units_added" "$build/$name.log" || true
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "crashes in: ${failed[*]} (inputs under $build/crashes/)" >&2
  exit 1
fi
