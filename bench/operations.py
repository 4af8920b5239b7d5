#!/usr/bin/env python3
"""Whole operations as a script runs them: each one a batch process on a
folder bench, beside a bare loop of the same number of 10 ms pauses run as a
process too, at the same time, so that both meet the same load of the
machine. Prints wall time, wall / pauses and wall / floor per operation (the
median of three runs for the shorter ones), and the start-up cost of --list.

usage: operations.py QUILLON FLOOR [NAME_PATTERN]"""
import math
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

CHUNK = 241  # the 5231's device-access chunk
K, M = 1024, 4 * 1024 * 1024
# The ID read of a 5231: its head in 2 chunks, then its START block in 4.
IDS_5231 = 2 + 4
# Shorter operations run this often; the run of the median ratio is shown.
REPEATS, MANY_PAUSES = 3, 5000


def wall(command, status=0):
    start = time.perf_counter()
    result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    if result.returncode != status:
        sys.exit(f"{' '.join(command)}: exit {result.returncode}: {result.stderr.decode().strip()}")
    return elapsed


def side_by_side(first, second, status):
    """The wall times of two commands started together; the first is to
    exit with `status`."""
    took, faults = {}, []

    def run(key, command):
        try:
            took[key] = wall(command, status if key == 0 else 0)
        except SystemExit as fault:
            faults.append(str(fault))

    threads = [threading.Thread(target=run, args=(i, c)) for i, c in enumerate((first, second))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    if faults:
        sys.exit("; ".join(faults))
    return took[0], took[1]


def images(bench, files):
    """Images that leave the boards as they are: each is what its board holds.
    They lie outside the bench folder, whose files are the EEPROMs."""
    b5231 = (bench / "board0-5231.bin").read_bytes()
    b5208 = (bench / "board1-5208.bin").read_bytes()
    config = b5208[0xC0:0xC0 + 256]  # no boot script: the 5208 places it at 0xC0
    assert all(config[i:i + 4] != b"\x00\x20\x01\x00" for i in range(0, len(config), 4))
    made = {"5208-1k.bin": b5208[:K], "5208-config.bin": config, "5231-1k.bin": b5231[:K],
            "5231-4M.bin": b5231[:M]}
    for name, data in made.items():
        (files / name).write_bytes(data)


def operations(files):
    """Name, arguments, the pauses the operation itself must make, and its
    exit status."""
    f = lambda name: str(files / name)
    chunks_4m = math.ceil(M / CHUNK)
    return [
        ("save 1 KiB, 5208", ["--device=1", "--save=" + f("out.bin")], K, 0),
        ("program+verify 1 KiB, 5208", ["--device=1", "--program=" + f("5208-1k.bin"), "--verify"], 2 * K, 0),
        # the probe of the chip's first 100 bytes, the 256 bytes, their read-back
        ("class-0 image at 0xC0, program+verify, 5208",
         ["--device=1", "--program=" + f("5208-config.bin"), "--verify", "--yes"], 100 + 2 * 256, 0),
        ("save 1 KiB, 5231", ["--save=" + f("out.bin")], math.ceil(K / CHUNK), 0),
        ("program+verify 1 KiB, 5231", ["--program=" + f("5231-1k.bin"), "--verify"],
         IDS_5231 + 2 * math.ceil(K / CHUNK), 0),
        # the probe, then 64-byte pages
        ("save DSP 32 KiB, 5231", ["--eeprom=chdec", "--save=" + f("out.bin")], 1 + 512, 0),
        ("save 4 MiB, 5231", ["--size=4M", "--save=" + f("out.bin")], chunks_4m, 0),
        ("program+verify 4 MiB, 5231", ["--size=4M", "--program=" + f("5231-4M.bin"), "--verify"],
         IDS_5231 + 2 * chunks_4m, 0),
        # From 65535 upward: the chunk at 4194106 would pass the 4 MiB limit,
        # and the erase ends there, failed.
        ("erase 4 MiB, 5231 (fails at the 4 MiB limit)", ["--size=4M", "--erase"], (4194106 - 65535) // CHUNK, 1),
    ]


def main():
    quillon, floor = sys.argv[1], sys.argv[2]
    pattern = re.compile(sys.argv[3] if len(sys.argv) > 3 else "")
    with tempfile.TemporaryDirectory(prefix="quillon-bench-") as tmp:
        pristine = Path(tmp) / "pristine"
        pristine.mkdir()
        files = Path(tmp) / "files"
        files.mkdir()
        wall([quillon, "--batch", "--sim=" + str(pristine), "--list"])
        images(pristine, files)

        print(f"{'start-up (median of 21)':<48} {'wall':>9}")
        for name, args in [("--list, default bench", []), ("--list, folder bench", ["--sim=" + str(pristine)])]:
            runs = [wall([quillon, "--batch", *args, "--list"]) for _ in range(21)]
            print(f"{name:<48} {statistics.median(runs) * 1e3:>6.1f} ms")

        print(f"\n{'operation (batch, folder bench)':<48} {'pauses':>7} {'wall':>9} {'floor':>9} "
              f"{'wall/pauses':>12} {'wall/floor':>11}")
        for name, args, pauses, status in operations(files):
            if not pattern.search(name):
                continue
            bench = Path(tmp) / "run"
            runs = []
            for _ in range(REPEATS if pauses < MANY_PAUSES else 1):
                shutil.rmtree(bench, ignore_errors=True)
                shutil.copytree(pristine, bench)
                runs.append(side_by_side([quillon, "--batch", "--sim=" + str(bench), *args], [floor, str(pauses)],
                                         status))
            took, bare = sorted(runs, key=lambda run: run[0] / run[1])[len(runs) // 2]
            print(f"{name:<48} {pauses:>7} {took:>7.3f} s {bare:>7.3f} s {took / (pauses * 0.010):>12.4f} "
                  f"{took / bare:>11.4f}")


main()
