#!/usr/bin/env bash
# Builds the Debian package, installs it into a temporary root and runs the
# installed program from there: its version, and a batch list of the
# simulated bench, with no display.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(scripts/package.sh | tail -n 1)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || { echo "package-check: $deb depends on no Qt"; exit 1; }
for file in usr/bin/quillon usr/share/man/man1/quillon.1.gz usr/share/applications/quillon.desktop \
            usr/share/icons/hicolor/256x256/apps/quillon.png usr/share/icons/hicolor/scalable/apps/quillon.svg \
            usr/share/bash-completion/completions/quillon; do
  [ -f "$root/$file" ] || { echo "package-check: $file is not in $deb"; exit 1; }
done
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/quillon" --version
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/quillon" --batch --list
echo "package-check: $deb installs and runs"
