#!/usr/bin/env bash
# Installs what is missing, builds, and runs the application's main job on its bundled defaults.
# Extra arguments go to ostrel (see `scripts/run.sh --help`).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${OSTREL_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_TESTS=OFF -DOSTREL_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target ostrel
exec "$build/ostrel" "$@"
