#!/usr/bin/env bash
# Sets up and runs the whole test suite:
#  1. the release tree (build/, tests on) runs the slow cases (ctest label "slow": a case whose name or
#     suite's name starts with "Slow", such as the full two-run level generation);
#  2. the AddressSanitizer + UndefinedBehaviorSanitizer tree (build-test/) runs everything else, one ctest
#     entry per test suite (its cases shuffled in one process). Each case's result line is shown; the
#     engine's [info] lines and Google Test's frame lines are left out. ctest's summary closes the output.
# Both run with the local cloud (tools/cloud-emulators) and the relay's room service (relay-server/) up
# on loopback; their endpoints reach the tests through the environment, and each is stopped by its pid
# however the run ends.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs="${JOBS:-$(nproc)}"

# The local cloud: database, object storage, identity and the maker's server, on free ports.
source scripts/cloud-emulators.sh
source scripts/relay-server.sh
trap 'cloud_emulators_stop; relay_server_stop' EXIT
cloud_emulators_start "$PWD/build-test/cloud-state"
relay_server_start "$PWD/build-test/relay-state"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELMORA_TESTS=ON >/dev/null
cmake --build build --parallel "$jobs"
(cd build && ctest --output-on-failure --parallel "$jobs" --timeout 1800 -L slow)

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPELMORA_SANITIZE=ON -DPELMORA_BENCH=OFF -DPELMORA_DEVELOPMENT_BUILD=ON \
  -DCMAKE_CXX_FLAGS="-O1 -g" >/dev/null
cmake --build build-test --parallel "$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build-test
ctest --verbose --parallel "$jobs" --timeout 600 -LE slow 2>&1 |
  grep -vE '^[0-9]+: (\[ RUN +\]|\[-+\]|\[=+\]|\[  PASSED  \]|Test timeout|Test command|Working Directory|Running main|Note: Google Test filter|\[info\] |$)|^test [0-9]+$|^ +Start +[0-9]+:|^UpdateCTestConfiguration|^$'
