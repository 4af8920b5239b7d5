#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when an include crosses the layers the wrong way, or when a toolkit or
# system header appears where no provider or per-system file holds it.
#
# The layers, each including only those below it:
#   main -> app | batch (the front ends, siblings) -> workflows -> board | chdec -> driver -> platform
# platform/<name>/ is a provider (sim, qt, headless, i2cdev, win, ...) apart from
# the layer's own dialog/, proto/, os/ and com/: it includes platform/ and itself only, and
# only the program's wiring (main/) and tests include it. Below the front ends
# nothing includes the dialog framework (platform/dialog/). Toolkit and system
# headers belong in providers and in the per-system files *_posix.* and
# *_win.*. Tests mirror the source folders: tests/X includes what X may, the
# test providers sim and headless, the program's wiring, tests/support and its
# own folder; a subfolder named after a provider (tests/app/qt,
# tests/platform/i2cdev) may use that provider, tests/platform may use driver/
# to speak to one, and an e2e/ folder of end-to-end tests may use every layer.
# bench/ and fuzz/ are harnesses and are not checked.
#
# Usage: scripts/check-layers.sh [FILE...]   (default: every tracked source)
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A below=(
  [main]="main app batch workflows board chdec driver platform"
  [app]="app workflows board chdec driver platform"
  [batch]="batch workflows board chdec driver platform"
  [workflows]="workflows board chdec driver platform"
  [board]="board driver platform"
  [chdec]="chdec driver platform"
  [driver]="driver platform"
  [platform]="platform"
)
# What the layer itself has under platform/ rather than a provider.
platform_own="dialog proto os com"
# The layers that show a window: the core below them says its own message
# kinds and never includes the dialog framework.
dialog_users="main app"
# What picks and opens providers.
wiring=main
# The providers every test may stand on.
test_providers="sim headless"
system_header='^(Q[A-Za-z]*|Qt[A-Za-z]*/.*|linux/.*|sys/.*|windows\.h|winbase\.h|winioctl\.h|commdlg\.h|shellapi\.h|shlobj\.h|objbase\.h|strmif\.h|dshow\.h|ks\.h|ksmedia\.h|ksproxy\.h|io\.h|direct\.h|unistd\.h|fcntl\.h|termios\.h|dirent\.h|pthread\.h|poll\.h|dlfcn\.h|signal\.h|libgen\.h|pwd\.h)$'

# In the C library of either system.
portable_header='^sys/(stat|types)\.h$'
include_line='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]+)[>"]'

has() { [[ " $1 " == *" $2 "* ]]; }

# "layer:NAME", "provider:NAME" or "tests:NAME" for a path inside the tree.
kind_of() {
  local path=$1 top=${1%%/*} rest sub
  if [ "$top" = platform ]; then
    rest=${path#platform/}
    if [[ "$rest" == */* ]]; then
      sub=${rest%%/*}
      has "$platform_own" "$sub" || { echo "provider:$sub"; return; }
    fi
    echo "layer:platform"
  elif [ "$top" = tests ]; then
    rest=${path#tests/}
    echo "tests:${rest%%/*}"
  else
    echo "layer:$top"
  fi
}

is_system_file() { [[ "$(basename "$1")" =~ _(posix|win)(_test)?\.(cpp|h)$ ]]; }

failures=0
fail() {
  echo "$1:$2: $3"
  failures=$((failures + 1))
}

check_file() {
  local file=$1 kind self provider="" allowed="" tests_own="" may_system=no
  kind=$(kind_of "$file")
  self=${kind#*:}
  case $kind in
    provider:*)
      provider=$self allowed="platform" may_system=yes ;;
    layer:*)
      [ -n "${below[$self]:-}" ] || return 0
      allowed=${below[$self]}
      [ "$self" = "$wiring" ] && provider='*'
      is_system_file "$file" && may_system=yes ;;
    tests:support)
      tests_own=support allowed=${below[$wiring]} provider='*'
      [[ "$file" == tests/support/qt/* ]] && may_system=yes
      is_system_file "$file" && may_system=yes ;;
    tests:*)
      [ -n "${below[$self]:-}" ] || { fail "$file" 0 "tests/$self mirrors no source folder"; return; }
      tests_own=$self allowed="${below[$self]} $wiring" provider="$test_providers"
      # A provider's tests speak to it as the driver does; end-to-end tests
      # (an e2e/ folder) run the whole program on it.
      [ "$self" = platform ] && allowed="$allowed driver"
      [[ "$file" == */e2e/* ]] && allowed=${below[$wiring]}
      local sub=${file#tests/$self/}
      sub=${sub%%/*}
      if [[ "$file" == tests/$self/*/* ]] && ! has "$platform_own" "$sub"; then
        if [ "$self" = platform ] || [ -d "platform/$sub" ]; then
          provider="$provider $sub" may_system=yes
        fi
      fi
      is_system_file "$file" && may_system=yes ;;
  esac

  local n=0 line target tkind tname
  while IFS= read -r line; do
    n=$((n + 1))
    [[ "$line" =~ $include_line ]] || continue
    target=${BASH_REMATCH[2]}
    if [ "${BASH_REMATCH[1]}" = "<" ]; then
      if [[ "$target" =~ $system_header ]] && ! [[ "$target" =~ $portable_header ]] && [ "$may_system" = no ]; then
        fail "$file" $n "<$target> belongs in a provider or a *_posix / *_win file"
      fi
      continue
    fi
    # Relative includes stay in the file's own folder.
    [[ "$target" == */* ]] || continue
    tkind=$(kind_of "$target")
    tname=${tkind#*:}
    case $tkind in
      layer:*)
        if [[ "$kind" == layer:* && "$target" == platform/dialog/* && "$file" != platform/dialog/* ]] &&
          ! has "$dialog_users" "$self"; then
          fail "$file" $n "\"$target\": below the front ends nothing includes the dialog framework"
          continue
        fi
        has "$allowed" "$tname" && continue
        if [[ "$kind" == provider:* ]]; then
          fail "$file" $n "\"$target\": a provider includes platform/ and itself only"
        else
          fail "$file" $n "\"$target\": $self does not include $tname"
        fi ;;
      provider:*)
        [ "$kind" = "provider:$tname" ] && continue
        [ "$provider" = '*' ] && continue
        has "$provider" "$tname" || fail "$file" $n "\"$target\": only the wiring and its tests include the $tname provider" ;;
      tests:*)
        [ -n "$tests_own" ] && { [ "$tname" = support ] || [ "$tname" = "$tests_own" ]; } ||
          fail "$file" $n "\"$target\": another folder's test rig; shared ones live in tests/support" ;;
    esac
  done < "$file"
}

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' | grep -v -E '^(bench|fuzz)/')
fi
for file in "${files[@]}"; do
  check_file "$file"
done
if [ $failures -gt 0 ]; then
  echo "check-layers: $failures include(s) against the layers"
  exit 1
fi
echo "check-layers: ${#files[@]} files, the layers hold"
