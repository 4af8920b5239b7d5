#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Windows installer silently into the Wine prefix $WINEPREFIX,
# runs the installed program, uninstalls it silently and fails when anything
# of it stays: a file of the prefix's drive or a registry entry.
#   scripts/windows-installer-check.sh SETUP.exe
set -euo pipefail
setup=$1
# Wine would mirror the Start-menu entry into this machine's own menus.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"
fail() { echo "installer-check: $*"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
drive=$WINEPREFIX/drive_c
files() { (cd "$drive" && find . | sort); }
# The registry as the system's own tool exports it (the prefix's files lag).
registry() {
  local hive
  for hive in HKLM HKCU; do
    wine reg export "$hive" "$work/$hive.reg" /y >/dev/null
    iconv -f UTF-16 -t UTF-8 "$work/$hive.reg"
  done
}
# Ours: what names the program (a prefix with the tests' stand-in driver has
# such entries already).
ours() { registry | { grep -i 'quillon' || true; } | sort; }
before=$(files)
before_registry=$(ours)
echo "installer-check: wine $(basename "$setup") /S"
wine "$setup" /S
wineserver -w
# A 32-bit installer on 64-bit Windows installs into the 32-bit programs' folder.
folder="$drive/Program Files (x86)/Quillon"
[ -d "$folder" ] || folder="$drive/Program Files/Quillon"
for file in quillon.exe quillonw.exe README.txt uninstall.exe; do
  [ -f "$folder/$file" ] || fail "$file is not installed in $folder"
done
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Quillon.lnk"
[ -f "$menu" ] || fail "no Start-menu entry $menu"
grep -q 'Uninstall\\Quillon\]' <<<"$(registry)" || fail "no uninstall entry in the registry"
echo "installer-check: installed: $(cd "$folder" && echo *), and the Start-menu entry Quillon"
for run in "--version" "--batch --list --backend=sim"; do
  echo "installer-check: $(basename "$folder")/quillon.exe $run"
  # shellcheck disable=SC2086
  (cd "$folder" && wine ./quillon.exe $run) | tr -d '\r' || fail "quillon.exe $run failed"
done
echo "installer-check: wine uninstall.exe /S"
# As the system's list of programs runs it: the uninstaller copies itself
# to the temporary folder and ends at once; the copy does the work and is
# removed at the next restart, as Windows removes it.
wine "$folder/uninstall.exe" /S
wineserver -w
wineboot -r
wineserver -w
stays=$(diff <(echo "$before") <(files) | sed -n "s/^> //p" || true)
[ -z "$stays" ] || fail "left behind after uninstalling: $stays"
left=$(diff <(echo "$before_registry") <(ours) | sed -n "s/^> //p" || true)
[ -z "$left" ] || fail "left in the registry: $left"
echo "installer-check: uninstalled; nothing stays (files of the drive and the registry as before)"
