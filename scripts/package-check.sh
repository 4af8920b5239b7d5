#!/usr/bin/env bash
# Builds the Debian package, installs it into a temporary root and runs the
# installed program from there: its version, and a batch list of the
# simulated bench (the installed program's default is i2c-dev), with no display.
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
# Opening a file "with Quillon" must never program a board.
desktop=$root/usr/share/applications/quillon.desktop
if grep -q '^MimeType=' "$desktop" || grep -Eq '^Exec=.*%[fFuU]' "$desktop"; then
  echo "package-check: $desktop takes files to open, which the program would write to a board"; exit 1
fi
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/quillon" --version
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/quillon" --batch --list --backend=sim
echo "package-check: $deb installs and runs"
