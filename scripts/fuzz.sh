#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz targets with clang and runs each for a bounded time
# (seconds, default 30) from its seed corpus in fuzz/corpus. Any crash,
# sanitizer report or hang fails the run; the input is kept in build/fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
scripts/setup.sh
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DQUILLON_FUZZ=ON -DQUILLON_WITH_QT=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/fuzz -j"$(nproc)" --target fuzzers
status=0
for seeds in fuzz/corpus/*/; do
  name=$(basename "$seeds")
  work=build/fuzz/work/$name
  mkdir -p "$work"
  echo "== fuzz_$name (${seconds}s)"
  if ! (cd build/fuzz/work && "../fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 \
          -rss_limit_mb=2048 -print_final_stats=1 "$name" "../../../$seeds" >"$name.log" 2>&1); then
    echo "fuzz_$name FAILED:"; tail -n 40 "build/fuzz/work/$name.log"; status=1
  else
    grep -E "^Done|stat::number_of_executed_units" "build/fuzz/work/$name.log" | head -1
  fi
done
exit $status
