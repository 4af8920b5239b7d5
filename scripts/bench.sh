#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the benchmarks in Release and runs them, printing the machine and
# its load, then one table (bench/operations.py): every whole operation as a
# batch process on a folder bench beside a bare loop of its pauses, the own
# cost per request, the start-up, the time to window and the in-process
# benchmarks. About 25 minutes, most of it the 4 MiB operations. Extra
# arguments go to the benchmark programs (e.g. --benchmark_filter=Request).
# QUILLON_BENCH_OPERATIONS: a pattern of the whole operations to run ('' all,
# 'none' none, '1 KiB' the small ones).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build=${QUILLON_BENCH_DIR:-build/bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
targets=(quillon quillon_bench quillon_bench_memory quillon_bench_i2c quillon_pause_floor quillon_startup
         quillon_first_request)
if grep -q '^QUILLON_WITH_QT:BOOL=ON' "$build/CMakeCache.txt"; then targets+=(quillon_first_paint); fi
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" >/dev/null
echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(uname -sr)"
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
export QT_QPA_PLATFORM=offscreen
report=$(mktemp)
trap 'rm -f "$report"' EXIT
for program in quillon_bench quillon_bench_memory quillon_bench_i2c; do
  "$build/bench/$program" --benchmark_format=json "$@" 2>/dev/null
done >"$report"
python3 bench/operations.py "$build/main/quillon" "$build/bench/quillon_pause_floor" "$build/bench/quillon_startup" \
  "$build/bench/firstrequest/quillon" "$build/bench/firstpaint/bin/quillon" "$report" "${QUILLON_BENCH_OPERATIONS:-}"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
