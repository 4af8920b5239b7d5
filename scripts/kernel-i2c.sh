#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The i2c-dev backend on the kernel's own I2C stack: Debian's ARM kernel boots
# in QEMU's i.MX6 machine with its I2C controller driver and i2c-dev, and a
# statically built quillon saves, programs with verification and saves again
# QEMU's EEPROM models of 4 KiB and 32 KiB. Every file must come back byte for
# byte, in the guest and in the emulator's own copy of each chip; anything
# else exits 1. Downloads are kept in build/kernel-i2c/cache for reruns.
set -euo pipefail
cd "$(dirname "$0")/.."
work=build/kernel-i2c
cache=$work/cache
# The longest a guest may take from boot to its end line, in seconds.
guest_timeout=${QUILLON_KERNEL_I2C_TIMEOUT:-900}

say() { echo "kernel-i2c: $*"; }
die() {
  echo "kernel-i2c: $*" >&2
  exit 1
}

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
apt_get() { DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=300 "$@"; }

# The emulator, the cross compiler and cpio, and the armhf package lists that
# the kernel and busybox come from. Nothing of armhf is installed.
setup() {
  local packages=(qemu-system-arm qemu-system-x86 g++-arm-linux-gnueabihf g++ cpio cmake make nlohmann-json3-dev)
  local missing=() update=no p
  if ! dpkg --print-foreign-architectures | grep -qx armhf; then
    $sudo dpkg --add-architecture armhf
    update=yes
  fi
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  apt-cache show busybox-static:armhf >/dev/null 2>&1 || update=yes
  [ ${#missing[@]} -gt 0 ] && update=yes
  [ "$update" = no ] || apt_get update -qq
  [ ${#missing[@]} -eq 0 ] || apt_get install -y -qq --no-install-recommends "${missing[@]}"
}

# fetch PACKAGE: unpacks PACKAGE (name:arch) into a folder of the cache, once,
# and prints that folder.
fetch() {
  local dir=$cache/${1/:/_}
  if [ ! -f "$dir/unpacked" ]; then
    rm -rf "$dir"
    mkdir -p "$dir/root"
    (cd "$dir" && apt-get -qq -o APT::Sandbox::User="$(id -un)" download "$1") >&2
    dpkg-deb -x "$dir"/*.deb "$dir/root"
    touch "$dir/unpacked"
  fi
  echo "$dir/root"
}

# kernel_package FLAVOUR:ARCH: the kernel package that Debian's metapackage
# of the flavour depends on now (linux-image-6.1.0-N-FLAVOUR).
kernel_package() {
  local name
  name=$(apt-cache depends "linux-image-$1" | awk '$1 == "Depends:" && $2 ~ /^linux-image-[0-9]/ { print $2; exit }')
  [ -n "$name" ] || die "no kernel package behind linux-image-$1"
  echo "${name%%:*}:${1##*:}"
}

# modules ROOT NAME...: the files of the kernel modules NAME, each after the
# modules it depends on (the module's own "depends=" entry), one a line.
modules() {
  local root=$1
  shift
  local -A seen=()
  local order=()
  add_module() {
    local name=$1 file dep
    [ -z "${seen[$name]:-}" ] || return 0
    seen[$name]=1
    file=$(find "$root/lib/modules" \( -name "$name.ko" -o -name "${name//-/_}.ko" -o -name "${name//_/-}.ko" \) |
      head -n 1)
    [ -n "$file" ] || die "no module $name in $root/lib/modules"
    for dep in $(tr '\0' '\n' <"$file" | sed -n 's/^depends=//p' | tr ',' ' '); do
      add_module "$dep"
    done
    order+=("$file")
  }
  local name
  for name; do add_module "$name"; done
  printf '%s\n' "${order[@]}"
}

# build_program DIR CMAKE-ARGS...: the static batch program, no Qt, no tests,
# installed into DIR/install.
build_program() {
  local dir=$1
  shift
  mkdir -p "$dir"
  if ! { cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DQUILLON_WITH_QT=OFF -DQUILLON_BUILD_TESTS=OFF \
    -DQUILLON_BUILD_BENCHMARKS=OFF "$@" && cmake --build "$dir" -j"$(nproc)" &&
    cmake --install "$dir" --prefix "$dir/install"; } >"$dir/build.log" 2>&1; then
    cat "$dir/build.log"
    die "the build in $dir failed"
  fi
  ! readelf -l "$dir/install/bin/quillon" | grep -q 'program interpreter' || die "$dir/install/bin/quillon is not static"
}

# initramfs OUT BUSYBOX PROGRAM CASES MODULE-FILE...: the guest's root, with
# the guest script as /init and the images of the cases (made by round_trips)
# under /images.
initramfs() {
  local out=$1 busybox=$2 program=$3 cases=$4
  shift 4
  local root=$out.d module
  rm -rf "$root"
  mkdir -p "$root"/{bin,dev,proc,sys,tmp,lib/modules}
  cp "$busybox" "$root/bin/busybox"
  cp "$program" "$root/bin/quillon"
  cp scripts/kernel-i2c-guest.sh "$root/init"
  cp "$cases" "$root/cases"
  cp -r "$(dirname "$cases")/images" "$root/images"
  : >"$root/modules"
  for module; do
    cp "$module" "$root/lib/modules/"
    basename "$module" >>"$root/modules"
  done
  (cd "$root" && find . | cpio -o -H newc --quiet) | gzip -1 >"$out"
}

# The machine that boot started, stopped on every way out of the script.
machine_pid=""
stop_machine() {
  [ -n "$machine_pid" ] || return 0
  kill "$machine_pid" 2>/dev/null || true
  wait "$machine_pid" 2>/dev/null || true
  machine_pid=""
}
trap stop_machine EXIT
trap "exit 130" INT
trap "exit 143" TERM

# boot LOG COMMAND...: runs the machine until the guest's end line, then stops
# it by its PID (a guest's reboot does not end every machine) and prints the
# guest's lines. Fails on a panic, an early end or the time limit.
boot() {
  local log=$1
  shift
  # Emptied here, before the machine starts, so that the wait below never
  # reads an earlier run's end line.
  : >"$log"
  "$@" </dev/null >>"$log" 2>&1 &
  machine_pid=$!
  local ticks=0 why=""
  while ! grep -q '^kernel-i2c: end' "$log"; do
    if ! kill -0 "$machine_pid" 2>/dev/null; then
      why="the machine ended before the guest's end line"
    elif grep -q 'Kernel panic' "$log"; then
      why="the guest's kernel panicked"
    elif [ $((ticks++)) -ge $((guest_timeout * 5)) ]; then
      why="no end line after $guest_timeout s"
    fi
    [ -z "$why" ] || break
    sleep 0.2
  done
  stop_machine
  # Without the firmware's terminal codes.
  tr -d '\r' <"$log" | sed 's/\x1bc/\n/g; s/\x1b\[[0-9;?]*[a-zA-Z]//g'
  [ -z "$why" ] || die "$why ($log)"
  grep -q '^kernel-i2c: end, 0 failed' "$log" || die "a round trip failed ($log)"
}

# round_trips DIR SIZE...: one case per size, the chip on bus 0, 1, ...: a
# random first content for the emulator's chip (initial-N.bin) and a random
# image to program (image-N.bin).
round_trips() {
  local dir=$1 bus=0 size
  shift
  rm -rf "$dir/images"
  mkdir -p "$dir/images"
  : >"$dir/cases"
  for size; do
    head -c "$size" /dev/urandom >"$dir/images/initial-$bus.bin"
    head -c "$size" /dev/urandom >"$dir/images/image-$bus.bin"
    # A Corvel board: its image is written from address 0 as it is.
    echo "$bus $size 4102" >>"$dir/cases"
    bus=$((bus + 1))
  done
}

# qemu_trace DIR: sets trace to the options that, with
# QUILLON_KERNEL_I2C_QEMU_TRACE=1, log every I2C event the emulator sees to
# DIR/qemu-trace.log.
qemu_trace() {
  trace=()
  [ "${QUILLON_KERNEL_I2C_QEMU_TRACE:-0}" = 0 ] || trace=(-trace 'i2c_*' -D "$1/qemu-trace.log")
}

# The chips as the emulator holds them in chip-N.bin at the end must be the
# images.
check_chips() {
  local dir=$1 image bus
  for image in "$dir"/images/image-*.bin; do
    bus=${image##*/image-}
    bus=${bus%.bin}
    cmp "$image" "$dir/chip-$bus.bin" || die "the emulator's chip on bus $bus is not the image"
    say "bus $bus: the emulator's chip holds the image ($(stat -c %s "$image") bytes)"
  done
}

# The sizes of the ARM machine's EEPROM models, on its buses 0, 1, ...
arm_sizes=(4096 32768)

arm() {
  local dir=$work/arm kernel busybox mods bus chips=()
  local started=$SECONDS
  mkdir -p "$dir"
  kernel=$(fetch "$(kernel_package armmp:armhf)")
  busybox=$(fetch busybox-static:armhf)/bin/busybox
  build_program "$dir/build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/armhf-linux.cmake"
  round_trips "$dir" "${arm_sizes[@]}"
  # QEMU 7.2's writable EEPROM model speaks two address bytes at every size;
  # it keeps its content in chip-N.bin.
  for bus in "${!arm_sizes[@]}"; do
    cp "$dir/images/initial-$bus.bin" "$dir/chip-$bus.bin"
    chips+=(-drive "if=none,format=raw,file=$dir/chip-$bus.bin,id=chip$bus"
      -device "at24c-eeprom,bus=i2c-bus.$bus,address=0x50,rom-size=${arm_sizes[$bus]},drive=chip$bus")
  done
  mods=$(modules "$kernel" i2c-imx i2c-dev)
  mapfile -t mods <<<"$mods"
  initramfs "$dir/initramfs.gz" "$busybox" "$dir/build/install/bin/quillon" "$dir/cases" "${mods[@]}"
  say "arm: ready in $((SECONDS - started)) s; booting"
  started=$SECONDS
  qemu_trace "$dir"
  boot "$dir/console.log" qemu-system-arm -M sabrelite -kernel "$kernel"/boot/vmlinuz-* \
    -dtb "$kernel"/usr/lib/linux-image-*/imx6q-sabrelite.dtb -initrd "$dir/initramfs.gz" \
    -append "console=ttymxc1 quiet" -monitor none -serial null -serial stdio -nographic -nic none \
    "${chips[@]}" "${trace[@]}"
  check_chips "$dir"
  say "arm: guest run $((SECONDS - started)) s"
}

# The SMBus case: the x86 q35 machine's ICH9 SMBus controller (i2c-i801),
# which has no plain I2C transfers, and the first of its eight 256-byte SPD
# EEPROMs (one address byte).
x86() {
  local dir=$work/x86 kernel busybox mods
  local started=$SECONDS
  mkdir -p "$dir"
  kernel=$(fetch "$(kernel_package amd64:amd64)")
  busybox=$(fetch busybox-static:amd64)/bin/busybox
  build_program "$dir/build" -DCMAKE_EXE_LINKER_FLAGS=-static
  round_trips "$dir" 256
  # The machine's SPD EEPROMs start as zeros, and it keeps no file of them.
  head -c 256 /dev/zero >"$dir/images/initial-0.bin"
  mods=$(modules "$kernel" i2c-i801 i2c-dev)
  mapfile -t mods <<<"$mods"
  initramfs "$dir/initramfs.gz" "$busybox" "$dir/build/install/bin/quillon" "$dir/cases" "${mods[@]}"
  say "x86: ready in $((SECONDS - started)) s; booting"
  started=$SECONDS
  qemu_trace "$dir"
  # Emulated, never KVM: a nested KVM can be slower than the emulator.
  boot "$dir/console.log" qemu-system-x86_64 -M q35 -accel tcg -m 512 -kernel "$kernel"/boot/vmlinuz-* \
    -initrd "$dir/initramfs.gz" -append "console=ttyS0 quiet" -monitor none -serial stdio -nographic \
    -vga none -nic none "${trace[@]}"
  say "x86: guest run $((SECONDS - started)) s"
}

machines=("$@")
[ ${#machines[@]} -gt 0 ] || machines=(arm x86)
for machine in "${machines[@]}"; do
  case $machine in
    arm | x86) ;;
    *) die "usage: scripts/kernel-i2c.sh [arm] [x86]" ;;
  esac
done
setup
for machine in "${machines[@]}"; do
  "$machine"
done
say "every round trip passed"
