#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them, printing one table and the
# machine they ran on. Extra arguments go to the benchmark programs (e.g.
# --benchmark_filter=Request).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build=${QUILLON_BENCH_DIR:-build/bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target quillon_bench quillon_bench_memory >/dev/null
echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
export QT_QPA_PLATFORM=offscreen
for program in quillon_bench quillon_bench_memory; do
  "$build/bench/$program" --benchmark_format=json "$@" 2>/dev/null
done | python3 bench/table.py
