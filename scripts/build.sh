#!/usr/bin/env bash
# Configures and builds the release tree in build/ (the game, the tools, the benchmarks).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELMORA_TESTS=OFF >/dev/null
cmake --build build --parallel "$(nproc)"
