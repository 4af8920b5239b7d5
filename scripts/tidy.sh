#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# clang-tidy with the tree's .clang-tidy over the program's sources, as the
# build scripts/test.sh made compiles them; any finding fails.
#   scripts/tidy.sh [REGEX]   only the files whose path matches (default: the program's folders)
# QUILLON_BUILD_DIR names another build (default build/test).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh clang-tidy
build=${QUILLON_BUILD_DIR:-build/test}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy.sh: $build/compile_commands.json is missing: run scripts/test.sh first" >&2
  exit 2
fi
files=${1:-"^$PWD/(app|batch|board|chdec|driver|main|platform|workflows)/"}
run-clang-tidy -quiet -p "$build" -j"$(nproc)" "$files"
