#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages in build/package, quillon-cli (the program for
# scripts, without Qt) and quillon (the window), and prints their names.
# Installs what the build and the packing need and is missing.
# QUILLON_MAINTAINER sets the packages' maintainer ("Name <address>").
set -euo pipefail
cd "$(dirname "$0")/.."
# dpkg-shlibdeps (dpkg-dev) and file find the libraries the packages depend on.
scripts/setup.sh dpkg-dev file
build=${QUILLON_PACKAGE_DIR:-build/package}
# Warnings are not errors here: a newer compiler's new warning must not stop
# a user's package. Only the installed targets are built, not the tests.
maintainer=()
[ -n "${QUILLON_MAINTAINER:-}" ] && maintainer=(-DQUILLON_MAINTAINER="$QUILLON_MAINTAINER")
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DQUILLON_WERROR=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  "${maintainer[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target quillon_installed >/dev/null
rm -f "$build"/quillon*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/quillon-cli_*.deb "$build"/quillon_*.deb
