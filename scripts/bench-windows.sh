#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Win32 window's pace per request against batch mode's, under Wine, on
# the build and Wine prefix of scripts/build-windows.sh (run it first).
#   scripts/bench-windows.sh [i686|x86_64] [BYTES]
set -euo pipefail
cd "$(dirname "$0")/.."
arch=${1:-i686}
bytes=${2:-512}
root=${QUILLON_WIN_BUILD_DIR:-build/windows}
build=$root/$arch/quillon
cmake --build "$build" -j"$(nproc)" --target quillon_bench_win32pace >/dev/null
export WINEPREFIX=$PWD/$root/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wine "$build/bench/quillon_bench_win32pace.exe" "$bytes"
