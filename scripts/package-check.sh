#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages and checks them as a machine would have them:
# quillon-cli needs no Qt (its program links none, and runs its batch list
# in a root that holds only that package and the C and C++ libraries),
# quillon holds the window and depends on quillon-cli and Qt, and both
# installed together run the version and a batch list with no display (of
# the simulated bench: the installed program's default is i2c-dev);
# lintian finds no error and no warning in either.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh lintian
debs=$(scripts/package.sh)
cli=$(grep '/quillon-cli_' <<<"$debs")
window=$(grep '/quillon_' <<<"$debs")
fail() { echo "package-check: $*"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
has() {
  local deb=$1 file listing
  shift
  listing=$(dpkg-deb -c "$deb")
  for file in "$@"; do grep -q " \./$file\$" <<<"$listing" || fail "$file is not in $deb"; done
}
has "$cli" usr/bin/quillon usr/share/man/man1/quillon.1.gz usr/share/bash-completion/completions/quillon \
  usr/lib/udev/rules.d/60-quillon-i2c.rules usr/share/doc/quillon-cli/copyright usr/share/doc/quillon-cli/changelog.gz
has "$window" usr/libexec/quillon/quillon-qt usr/share/applications/quillon.desktop \
  usr/share/icons/hicolor/256x256/apps/quillon.png usr/share/icons/hicolor/scalable/apps/quillon.svg \
  usr/share/doc/quillon/copyright usr/share/doc/quillon/changelog.gz
dpkg-deb -f "$cli" Depends | grep -qi 'qt' && fail "$cli depends on Qt: $(dpkg-deb -f "$cli" Depends)"
dpkg-deb -f "$window" Depends | grep -q 'libqt6widgets6' || fail "$window depends on no Qt"
dpkg-deb -f "$window" Depends | grep -q "quillon-cli (= $(dpkg-deb -f "$cli" Version))" ||
  fail "$window does not depend on its quillon-cli"

# The batch program alone, with the libraries it links and nothing else.
root=$work/cli
dpkg-deb -x "$cli" "$root"
echo "ldd usr/bin/quillon:"
ldd "$root/usr/bin/quillon" | tee "$work/ldd"
grep -qi 'qt' "$work/ldd" && fail "usr/bin/quillon links Qt"
for lib in $(awk '/=>/ {print $3} !/=>/ && $1 ~ /^\// {print $1}' "$work/ldd"); do
  mkdir -p "$root$(dirname "$lib")"
  cp -L "$lib" "$root$lib"
done
[ -z "$(find "$root" -iname '*qt*' -print -quit)" ] || fail "the root without Qt holds a Qt file"
inroot() {
  if [ "$(id -u)" -eq 0 ]; then chroot "$root" "$@"; else unshare -r chroot "$root" "$@"; fi
}
echo "in a root without Qt: quillon --batch --list --backend=sim"
inroot /usr/bin/quillon --batch --list --backend=sim || fail "quillon --batch --list does not run without Qt"
status=0
inroot /usr/bin/quillon 2>"$work/err" || status=$?
[ "$status" -eq 2 ] && grep -q 'the window program .* cannot be started' "$work/err" ||
  fail "quillon without its window program: status $status, $(cat "$work/err")"

# Both packages together, as installed, without a display.
root=$work/both
dpkg-deb -x "$cli" "$root"
dpkg-deb -x "$window" "$root"
# Opening a file "with Quillon" must never program a board: the entry takes none.
desktop=$root/usr/share/applications/quillon.desktop
grep -Eq '^MimeType=|^Exec=.*%[fFuU]' "$desktop" && fail "$desktop takes files to open, which would program a board"
for run in "--version" "--batch --list --backend=sim"; do
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/quillon" $run
done
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/quillon" 2>"$work/err" || status=$?
[ "$status" -eq 2 ] && grep -q 'the window needs a display' "$work/err" ||
  fail "the window program of $window does not answer: status $status, $(cat "$work/err")"
echo "lintian:"
lintian --fail-on error,warning --display-info "$cli" "$window" || fail "lintian finds faults in the packages"
echo "package-check: $cli and $window install and run"
