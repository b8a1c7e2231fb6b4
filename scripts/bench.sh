#!/usr/bin/env bash
# Builds the release tree and runs every benchmark program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELMORA_TESTS=OFF >/dev/null
cmake --build build-bench --parallel "$(nproc)"
for b in build-bench/bench/*/bench_*; do
  [ -x "$b" ] && "$b" "$@"
done
