#!/usr/bin/env bash
# Builds the Debian package of the program in build/package and prints its
# name. Installs what the build and the packing need and is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
# dpkg-shlibdeps (dpkg-dev) and file find the libraries the package depends on.
scripts/setup.sh dpkg-dev file
build=${QUILLON_PACKAGE_DIR:-build/package}
# Only the installed targets are built, not the tests.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLON_WERROR=ON -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target quillon quillon_manpage quillon_icons >/dev/null
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/quillon_*.deb
