#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds the Windows programs (i686 and x86_64) with MinGW-w64 and runs
# their tests under Wine, in a Wine prefix of its own inside the build folder;
# the installer of the 32-bit programs is built with them, and with the tests
# installed, run and uninstalled under Wine.
#   scripts/build-windows.sh [--no-tests] [i686|x86_64 ...]
# QUILLON_WIN_BUILD_DIR sets the build folder (default build/windows).
set -euo pipefail
cd "$(dirname "$0")/.."
run_tests=1
arches=()
for arg in "$@"; do
  case "$arg" in
    --no-tests) run_tests=0 ;;
    i686|x86_64) arches+=("$arg") ;;
    *) echo "build-windows.sh: unknown argument $arg" >&2; exit 2 ;;
  esac
done
[ ${#arches[@]} -gt 0 ] || arches=(i686 x86_64)
root=${QUILLON_WIN_BUILD_DIR:-build/windows}
mkdir -p "$root"
root=$(cd "$root" && pwd)

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
packages=(cmake make mingw-w64 wine wine64 wine32:i386 googletest nlohmann-json3-dev zip nsis)
missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  # The 32-bit program runs on the 32-bit half of Wine.
  dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# Few optimisations and no debug information: the build is most of the time.
flags="-O1 -g0"

# GoogleTest from the Debian sources, and the JSON headers, once per architecture.
deps() {
  local arch=$1 deps=$root/$1/deps
  if [ ! -f "$deps/lib/cmake/GTest/GTestConfig.cmake" ]; then
    cmake -S /usr/src/googletest -B "$root/$arch/googletest" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-$arch.cmake" \
      -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_INSTALL_PREFIX="$deps" >/dev/null
    cmake --build "$root/$arch/googletest" -j"$(nproc)" >/dev/null
    cmake --install "$root/$arch/googletest" >/dev/null
  fi
  if [ ! -f "$deps/share/cmake/nlohmann_json/nlohmann_jsonConfig.cmake" ]; then
    # Header-only; its package files find the headers relative to themselves.
    mkdir -p "$deps/include" "$deps/share/cmake"
    cp -r /usr/include/nlohmann "$deps/include/"
    cp -r /usr/share/cmake/nlohmann_json "$deps/share/cmake/"
  fi
}

for arch in "${arches[@]}"; do
  deps "$arch"
  cmake -S . -B "$root/$arch/quillon" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="$flags" -DQUILLON_WERROR=ON -DQUILLON_WITH_QT=OFF \
    -DGTest_DIR="$root/$arch/deps/lib/cmake/GTest" \
    -Dnlohmann_json_DIR="$root/$arch/deps/share/cmake/nlohmann_json" >/dev/null
  cmake --build "$root/$arch/quillon" -j"$(nproc)"
  # The programs and a README for Windows users.
  version=$(sed -n 's/^project(quillon VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  package=$root/quillon-$version-windows-$arch.zip
  rm -f "$package"
  zip -q -j "$package" "$root/$arch/quillon/main/quillon.exe" "$root/$arch/quillon/main/quillonw.exe" \
    packaging/windows/README.txt
  # The installer holds the programs that reach the boards' driver.
  if [ "$arch" = i686 ]; then
    makensis -V2 -DVERSION="$version" -DPROGRAMS="$root/$arch/quillon/main" -DREADME="$PWD/packaging/windows/README.txt" \
      -DOUTFILE="$root/quillon-$version-setup.exe" packaging/windows/quillon.nsi
  fi
done
[ "$run_tests" -eq 1 ] || exit 0

export WINEPREFIX=$root/wineprefix WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installers: nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wineboot -i >/dev/null 2>&1
# Windows without an X display: the tests of the window build real dialogs.
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
# The desktop that wineboot started keeps the driver it had: a new one.
wineserver -k >/dev/null 2>&1 || true
wineserver -w
status=0
for arch in "${arches[@]}"; do
  log=$root/$arch/wine-tests.log
  if ! ctest --test-dir "$root/$arch/quillon" -V -j"$(nproc)" --timeout 600 >"$log" 2>&1; then
    cat "$log"
    status=1
  fi
  # Each executable prints "[==========] N tests from M test suites ran."
  count=$(sed -n 's/.*\[==========\] \([0-9]*\) tests\? from .* ran\..*/\1/p' "$log" | awk '{n += $1} END {print n + 0}')
  echo "Windows $arch: $count tests run under Wine ($(grep -c '^ *[0-9]*/[0-9]* Test' "$log") executables)"
  grep -E '^[0-9]+% tests passed' "$log" || true
  if [ "$arch" = i686 ]; then
    scripts/windows-installer-check.sh "$root/quillon-$version-setup.exe" || status=1
  fi
done
exit $status
