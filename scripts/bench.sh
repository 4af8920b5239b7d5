#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them, printing one table and the
# machine they ran on; then every whole operation as a batch process on a
# folder bench beside a bare loop of its pauses (about 15 minutes more, most of it
# the 4 MiB runs). Extra arguments go to the benchmark programs (e.g.
# --benchmark_filter=Request). QUILLON_BENCH_OPERATIONS: a pattern of the
# whole operations to run ('' all, 'none' none, '1 KiB' the small ones).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build=${QUILLON_BENCH_DIR:-build/bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target quillon quillon_bench quillon_bench_memory quillon_bench_i2c quillon_pause_floor >/dev/null
echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(uname -sr)"
export QT_QPA_PLATFORM=offscreen
for program in quillon_bench quillon_bench_memory quillon_bench_i2c; do
  "$build/bench/$program" --benchmark_format=json "$@" 2>/dev/null
done | python3 bench/table.py
echo
python3 bench/operations.py "$build/main/quillon" "$build/bench/quillon_pause_floor" "${QUILLON_BENCH_OPERATIONS:-}"
