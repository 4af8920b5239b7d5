#!/bin/busybox sh
# SPDX-License-Identifier: MIT
# /init of the initramfs that scripts/kernel-i2c.sh boots: loads the I2C
# modules named in /modules, then runs one round trip per line of /cases
# ("BUS SIZE BOARD"): a program refused while another run holds the adapter,
# save, compare with what the emulator's EEPROM was given, program with
# verification, save again, compare with the image.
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

# run WHAT STATUS COMMAND...: one command, which must exit with STATUS; its
# lines are shown after it ends (the console is a terminal, and progress
# lines there would fill the log).
run() {
  what=$1 expected=$2
  shift 2
  "$@" </dev/null >/tmp/out 2>&1
  status=$?
  cat /tmp/out
  [ "$status" -eq "$expected" ] || fail "bus $bus: $what exited $status"
}

# quillon_on WHAT OPTION...: one run of the program on the case's bus.
quillon_on() {
  what=$1
  shift
  run "$what" 0 $quillon "$@"
}

# held_program: a program while another run holds the adapter must be
# refused, naming that run, and send nothing (the save after it finds the
# chip's first content). The other run reads the IDs, keeps the adapter to
# its end, and prints them only then: with its standard output a pipe filled
# beforehand (64 KiB, Linux's default), it waits there, holding the adapter,
# until the pipe is drained.
held_program() {
  mkfifo /tmp/full
  exec 3<>/tmp/full
  head -c 65536 /dev/zero >&3
  $quillon --read-ids </dev/null >&3 2>/tmp/held-err &
  reader=$!
  # Nothing else in this machine takes a lock: the first line is the reader's.
  # The loop ends too when the reader has ended (a zombie, "Z", until waited for).
  until { read -r lock </proc/locks && [ -n "$lock" ]; } ||
    ! { read -r _ _ state _ <"/proc/$reader/stat" && [ "$state" != Z ]; } 2>/dev/null; do :; done
  [ -n "$lock" ] || fail "bus $bus: the ID read ended before it held the adapter"
  [ -n "$lock" ] && run "a program beside an ID read" 1 $quillon --program="/images/image-$bus.bin" --verify \
    --override-pci --yes
  refused=$?
  head -c 65536 <&3 >/dev/null
  wait "$reader" || { cat /tmp/held-err; fail "bus $bus: the ID read beside the refused program failed"; }
  exec 3>&-
  rm /tmp/full
  [ "$refused" -eq 0 ] || return 1
  grep -q "/dev/i2c-$bus is in use by another process, $reader (quillon)" /tmp/out ||
    fail "bus $bus: the refusal does not name the ID read's process $reader"
}

# same A B WHAT: the files are equal, else a failure naming WHAT.
same() {
  cmp "$1" "$2" || fail "bus $bus: $3"
}

# round_trip BUS SIZE BOARD: stops at its first failure.
round_trip() {
  bus=$1 size=$2 board=$3
  quillon="quillon --batch --backend=i2c --i2c-bus=$bus --board=$board --size=$size"
  echo "kernel-i2c: bus $bus, $size bytes, board $board"
  quillon_on "--list" --list || return
  held_program || return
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
