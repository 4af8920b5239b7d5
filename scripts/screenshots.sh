#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the README's pictures of both windows, driven as a user would (mouse
# and keys through xdotool) on a simulated bench of its own, in an Xvfb display
# with twm for the title bars:
#   scripts/screenshots.sh [qt] [win32]
# The Qt window is build/release's program (built here); the Win32 window is
# the 32-bit quillonw.exe under Wine (built here too, or by
# scripts/build-windows.sh --no-tests i686 the first time). Writes docs/*.png;
# the main window at 1x, 1.5x and 2x goes to build/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
toolkits=("$@")
[ ${#toolkits[@]} -gt 0 ] || toolkits=(qt win32)
for t in "${toolkits[@]}"; do
  case "$t" in qt|win32) ;; *) echo "screenshots.sh: unknown toolkit $t" >&2; exit 2 ;; esac
done

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
tools=(xvfb twm x11-utils x11-apps xdotool netpbm jq)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

out=$PWD/build/screenshots
mkdir -p "$out"
work=$(mktemp -d)
pids=()
finish() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -z "${WINEPREFIX:-}" ] || wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap finish EXIT
# Settings of the runs' own: nothing of the user's is read or changed.
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# A display of our own, with the system's twm look; windows are placed
# without asking.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
export DISPLAY=:$display
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
{ echo RandomPlacement; grep -v RestartPreviousState /etc/X11/twm/system.twmrc; } >"$work/twmrc"
twm -f "$work/twmrc" >/dev/null 2>&1 &
pids+=($!)

fail() { echo "screenshots.sh: $*" >&2; exit 1; }

# The newest visible window whose title matches the pattern.
window() {
  local found
  found=$(timeout 60 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | tail -1) || fail "no window \"$1\""
  sleep 1  # painted
  echo "$found"
}

gone() {
  for _ in $(seq 100); do xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0; sleep 0.1; done
  fail "window \"$1\" still open"
}

# The picture of a window with its title bar: twm's frame, and the window's
# own content pasted in (read from the frame, a box's content can come out
# black under Xvfb).
shoot() {
  local client=$1 name=$2 frame parent root
  root=$(xwininfo -root | awk '/Window id:/ {print $4}')
  frame=$(printf '0x%x' "$client")
  while parent=$(xwininfo -id "$frame" -tree | awk '/Parent window id:/ {print $4}') && [ "$parent" != "$root" ]; do
    frame=$parent
  done
  xwd -silent -id "$frame" | xwdtopnm 2>/dev/null >"$work/frame.pnm"
  xwd -silent -id "$client" | xwdtopnm 2>/dev/null >"$work/client.pnm"
  read -r x y < <(xwininfo -id "$client" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}')
  read -r fx fy < <(xwininfo -id "$frame" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}')
  pnmpaste "$work/client.pnm" $((x - fx)) $((y - fy)) "$work/frame.pnm" | pnmtopng >"$name"
  echo "$name"
}

# Keys to a window, with the pointer in its middle so that twm keeps its focus
# (near the window's corner, Qt took no Alt+Space).
keys() {
  local target=$1 width height
  shift
  read -r width height < <(xdotool getwindowgeometry "$target" | awk '/Geometry:/ {split($2, g, "x"); print g[1], g[2]}')
  xdotool mousemove --window "$target" $((width / 2)) $((height / 2)) windowfocus --sync "$target" key --delay 200 "$@"
}

# A click on the main dialog's control at the centre of its rectangle in dialog
# units (the dialog is 247 x 238 units in either toolkit).
click() {
  local target=$1 x=$2 y=$3 width height
  read -r width height < <(xdotool getwindowgeometry "$target" | awk '/Geometry:/ {split($2, g, "x"); print g[1], g[2]}')
  xdotool mousemove --window "$target" $((x * width / 247)) $((y * height / 238)) click 1
}

# The bench's description changed by a jq filter.
describe() {
  jq "$1" "$bench/bench.json" >"$work/bench.json"
  mv "$work/bench.json" "$bench/bench.json"
}

# The bench: the default boards on a real-time clock, whose first board answers
# every write and stores nothing, so that a verification finds differences
# (later its writes fail); the image differs from that board's content from
# 0x200 on.
bench=$work/bench
quillon=build/release/main/quillon
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)" --target quillon_installed >/dev/null
"$quillon" --batch --list "--sim=$bench" >/dev/null
describe '.clock = "virtual"'
"$quillon" --batch "--sim=$bench" --device=0 --size=1024 "--save=$work/board.bin" >/dev/null
describe '.clock = "real" | .boards[0].faults.lieAboutWrites = true'
{ head -c 512 "$work/board.bin"; seq 0 511 | awk '{printf "%c", (($1 * 7) % 95) + 32}'; } >"$work/image.bin"

# Everything a toolkit shows: $1 starts the program with the arguments after it.
take() {
  local start=$1 suffix=$2 main box about app
  $start "--sim=$(bench_path)" &
  app=$!
  main=$(window '^Corvel & Dravin Quillon \(simulated\)$')
  shoot "$main" "docs/main-window$suffix.png"

  # The About box, from the window's menu (Alt+Space); a key that came before
  # the window took the focus is lost, so it is asked again until the menu is
  # up. Return in the window itself would end it.
  local before menu=""
  before=$(xdotool search --onlyvisible --class . | sort)
  for _ in 1 2 3 4 5; do
    keys "$main" alt+space
    sleep 1
    menu=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --class . | sort))
    [ -z "$menu" ] || break
  done
  [ -n "$menu" ] || fail "no menu on Alt+Space"
  # The About entry: the last one under Wine, which adds its own.
  if [ "$suffix" = -win32 ]; then xdotool key --delay 200 Up Return; else xdotool key --delay 200 Down Return; fi
  about=$(window '^About Quillon \(simulated\)$')
  shoot "$about" "docs/about-box$suffix.png"
  keys "$about" Escape
  gone '^About Quillon'

  # A 4 MiB erase: the progress with time left, then the stop question.
  click "$main" 215 97  # 4MByte
  click "$main" 179 204 # Erase
  sleep 8
  shoot "$main" "docs/progress-time-left$suffix.png"
  keys "$main" Escape
  box=$(window "$box_title")
  shoot "$box" "docs/stop-question$suffix.png"
  keys "$box" Return # OK: stop
  sleep 1
  box=$(window "$box_title")
  keys "$box" Return
  sleep 1
  # What the stop wrote, also in the status line.
  shoot "$main" "docs/erase-stopped$suffix.png"
  keys "$main" Escape # idle: ends the window
  wait "$app"

  # The automatic mode on the board that stores nothing, then on one whose
  # writes fail.
  automatic "$start" "docs/verify-mismatch$suffix.png"
  describe '.boards[0].faults += {"lieAboutWrites": false, "failKinds": ["BoardWrite"]}'
  automatic "$start" "docs/write-failure$suffix.png"
  describe '.boards[0].faults += {"lieAboutWrites": true, "failKinds": []}'
}

# The first box of the automatic mode; every box is answered until it ends.
automatic() {
  local start=$1 app box
  $start "--sim=$(bench_path)" "$(image_path)" &
  app=$!
  box=$(window "$box_title")
  shoot "$box" "$2"
  while kill -0 "$app" 2>/dev/null; do
    box=$(xdotool search --onlyvisible --name "$box_title" | tail -1) && keys "$box" Return
    sleep 1
  done
  wait "$app" || true # exit status 1: not written
}


# The main window at 1x, 1.5x and 2x scale: $1 sets the screen's DPI, $2
# starts the program.
scales() {
  local set_dpi=$1 start=$2 suffix=$3 scale main app
  for scale in 1 1.5 2; do
    $set_dpi "$(awk -v s="$scale" 'BEGIN {print s * 96}')"
    $start "--sim=$(bench_path)" &
    app=$!
    main=$(window '^Corvel & Dravin Quillon \(simulated\)$')
    shoot "$main" "$out/main-window$suffix-${scale}x.png"
    keys "$main" Escape
    wait "$app"
  done
}

for toolkit in "${toolkits[@]}"; do
  if [ "$toolkit" = qt ]; then
    export QT_QPA_PLATFORM=xcb
    bench_path() { echo "$bench"; }
    image_path() { echo "$work/image.bin"; }
    start_qt() { QT_FONT_DPI=${qt_dpi:-96} "$quillon" "$@" 2>/dev/null; }
    set_qt_dpi() { qt_dpi=$1; }
    box_title='^quillon$'
    take start_qt ""
    scales set_qt_dpi start_qt ""
  else
    program=build/windows/i686/quillon/main/quillonw.exe
    if [ -f build/windows/i686/quillon/CMakeCache.txt ]; then
      cmake --build build/windows/i686/quillon -j"$(nproc)" --target quillonw >/dev/null
    else
      scripts/build-windows.sh --no-tests i686
    fi
    export WINEPREFIX=$out/wineprefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    wineboot -i >/dev/null 2>&1
    wine reg delete 'HKCU\Software\Quillon' /f >/dev/null 2>&1 || true
    set_wine_dpi() {
      wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
      wineserver -w
    }
    set_wine_dpi 96
    bench_path() { winepath -w "$bench"; }
    image_path() { winepath -w "$work/image.bin"; }
    start_wine() { wine "$program" "$@" >/dev/null 2>&1; }
    box_title='^quillonw$'
    take start_wine -win32
    # A usage error comes up in a box of its own.
    start_wine --backend ks &
    app=$!
    box=$(window "$box_title")
    shoot "$box" docs/usage-error-win32.png
    keys "$box" Return
    wait "$app" || true # exit status 2
    scales set_wine_dpi start_wine -win32
    set_wine_dpi 96
  fi
done
