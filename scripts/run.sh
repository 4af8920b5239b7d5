#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Quillon and starts it on the simulated boards (--backend=sim).
# Arguments go to the program. Builds all that `cmake --install
# build/release` installs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)" --target quillon_installed
# The simulated bench: the window says "simulated" wherever it shows boards.
exec build/release/main/quillon --backend=sim "$@"
