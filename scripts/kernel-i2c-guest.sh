#!/bin/busybox sh
# SPDX-License-Identifier: MIT
# /init of the initramfs that scripts/kernel-i2c.sh boots: loads the I2C
# modules named in /modules, then runs one round trip per line of /cases
# ("BUS SIZE BOARD"): save, compare with what the emulator's EEPROM was
# given, program with verification, save again, compare with the image.
# It ends with the line "kernel-i2c: end, N failed", which the host waits for.
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mkdir -p /tmp

failed=0
fail() {
  echo "kernel-i2c: FAILED: $*"
  failed=$((failed + 1))
  return 1
}
finish() {
  echo "kernel-i2c: end, $failed failed"
  # The host stops the machine on the line above; this is for a machine
  # that does stop on a reboot.
  sync
  reboot -f
}

now() { cut -d' ' -f1 /proc/uptime; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }

# quillon_on WHAT OPTION...: one run of the program on the case's bus; its
# lines are shown after it ends (the console is a terminal, and progress
# lines there would fill the log).
quillon_on() {
  what=$1
  shift
  quillon --batch --backend=i2c --i2c-bus="$bus" --board="$board" --size="$size" "$@" </dev/null >/tmp/out 2>&1
  status=$?
  cat /tmp/out
  [ "$status" -eq 0 ] || fail "bus $bus: $what exited $status"
}

# same A B WHAT: the files are equal, else a failure naming WHAT.
same() {
  cmp "$1" "$2" || fail "bus $bus: $3"
}

# round_trip BUS SIZE BOARD: stops at its first failure.
round_trip() {
  bus=$1 size=$2 board=$3
  echo "kernel-i2c: bus $bus, $size bytes, board $board"
  quillon_on "--list" --list || return
  t0=$(now)
  quillon_on "the first save" --save="/tmp/first-$bus.bin" || return
  t1=$(now)
  same "/tmp/first-$bus.bin" "/images/initial-$bus.bin" "the first save is not the chip's content" || return
  quillon_on "the program" --program="/images/image-$bus.bin" --verify --override-pci --yes || return
  t2=$(now)
  quillon_on "the second save" --save="/tmp/second-$bus.bin" || return
  t3=$(now)
  same "/tmp/second-$bus.bin" "/images/image-$bus.bin" "the second save is not the image" || return
  echo "kernel-i2c: bus $bus: $(wc -c <"/tmp/first-$bus.bin") bytes saved in $(seconds "$t0" "$t1") s," \
    "programmed and verified in $(seconds "$t1" "$t2") s, saved again in $(seconds "$t2" "$t3") s;" \
    "first save equal to the chip, second to the image"
}

while read -r module; do
  insmod "/lib/modules/$module" || fail "insmod $module"
done </modules
[ "$failed" -eq 0 ] || finish
ls /dev/i2c-* >/dev/null 2>&1 || { fail "no /dev/i2c-N after loading the modules"; finish; }
echo "kernel-i2c: adapters: $(cat /sys/bus/i2c/devices/i2c-*/name | tr '\n' ';')"

while read -r bus size board; do
  round_trip "$bus" "$size" "$board"
done </cases
finish
