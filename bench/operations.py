#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Prints scripts/bench.sh's one table: operation, pauses, floor, wall,
ratio, goal, held.

Whole operations run as a script runs them: each one a batch process on a
folder bench, beside a bare loop of the same 10 ms pauses run as a process
at the same time, so that both meet the same load of the machine; the ratio
is wall / floor, the median of five runs (three for runs of a second or
more, which run side by side, each pair with its own bench). Then the own
cost per request of the 4 MiB operations with their pauses in place
((wall - floor) / requests), the start-up (exec to the first request, the
median of 21 starts and their range in brackets), the time from exec to the
window's first paint, and the rows of the in-process benchmarks (their
Google Benchmark JSON reports, concatenated, in BENCH_JSON).

usage: operations.py QUILLON FLOOR STARTUP FIRST_REQUEST FIRST_PAINT BENCH_JSON [NAME_PATTERN]"""
import json
import math
import os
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
SHORT_REPEATS, LONG_REPEATS = 5, 3
OWN_COST_GOAL_US = 10.0
START_GOAL_MS = 3.0
START_RUNS = 21
THREE_BOARDS_GOAL = 1.05


def goal_of(pauses):
    """A fixed cost per run weighs less the more pauses it is spread over."""
    return 1.005 if pauses >= 1000 else 1.02 if pauses >= 100 else 1.15


def row(operation, pauses="", floor="", wall="", ratio="", goal="", held=""):
    print(f"{operation:<52} {pauses:>7} {floor:>10} {wall:>10} {ratio:>9} {goal:>8} {held:>4}")


def held(value, goal):
    return "yes" if value <= goal else "NO"


def seconds(value):
    return f"{value:.3f} s" if value >= 1 else f"{value * 1e3:.1f} ms"


def wall(command, status=0):
    start = time.perf_counter()
    result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    if result.returncode != status:
        sys.exit(f"{' '.join(command)}: exit {result.returncode}: {result.stderr.decode().strip()}")
    return elapsed


def together(commands):
    """The wall times of commands started at once: (command, exit status)."""
    took, faults = [0.0] * len(commands), []

    def run(i, command, status):
        try:
            took[i] = wall(command, status)
        except SystemExit as fault:
            faults.append(str(fault))

    threads = [threading.Thread(target=run, args=(i, *c)) for i, c in enumerate(commands)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    if faults:
        sys.exit("; ".join(faults))
    return took


def images(bench, files):
    """Images that leave the boards as they are: each is what its board holds.
    They lie outside the bench folder, whose files are the EEPROMs."""
    b5231 = (bench / "board0-5231.bin").read_bytes()
    b5208 = (bench / "board1-5208.bin").read_bytes()
    config = b5208[0xC0:0xC0 + 256]  # no boot script: the 5208 places it at 0xC0
    assert all(config[i:i + 4] != b"\x00\x20\x01\x00" for i in range(0, len(config), 4))
    # The DSP image: its two blocks of 16 and 256 words, with header and ending.
    dsp = (bench / "dsp0-5231.bin").read_bytes()[:2 * (16 + 256) + 11]
    made = {"5208-1k.bin": b5208[:K], "5208-config.bin": config, "5231-1k.bin": b5231[:K],
            "5231-4M.bin": b5231[:M], "4146-256.bin": (bench / "board2-4146.bin").read_bytes()[:256],
            "dsp-555.bin": dsp}
    for name, data in made.items():
        (files / name).write_bytes(data)


def operations(files):
    """Name, arguments, the pauses the operation itself must make (of the
    slowest board, with several), the requests it sends where they are many
    (the 5231's firmware-version request and device enumerations included),
    and its exit status."""
    f = lambda name: str(files / name)
    chunks_4m = math.ceil(M / CHUNK)
    erase_chunks = (4194106 - 65535) // CHUNK
    return [
        ("save 1 KiB, 5208", ["--device=1", "--save=" + f("out.bin")], K, None, 0),
        ("program+verify 1 KiB, 5208", ["--device=1", "--program=" + f("5208-1k.bin"), "--verify"], 2 * K,
         None, 0),
        # the probe of the chip's first 100 bytes, the 256 bytes, their read-back
        ("class-0 image at 0xC0, program+verify, 5208",
         ["--device=1", "--program=" + f("5208-config.bin"), "--verify", "--yes"], 100 + 2 * 256, None, 0),
        ("save 1 KiB, 4146", ["--device=2", "--save=" + f("out.bin")], K, None, 0),
        ("program+verify 256 B, 4146", ["--device=2", "--size=256", "--program=" + f("4146-256.bin"), "--verify"],
         2 * 256, None, 0),
        ("save 1 KiB, 5231", ["--save=" + f("out.bin")], math.ceil(K / CHUNK), None, 0),
        ("program+verify 1 KiB, 5231", ["--program=" + f("5231-1k.bin"), "--verify"],
         IDS_5231 + 2 * math.ceil(K / CHUNK), None, 0),
        # the probe, then 64-byte pages
        ("save DSP 32 KiB, 5231", ["--eeprom=chdec", "--save=" + f("out.bin")], 1 + 512, None, 0),
        ("program DSP 555 B, 5231", ["--eeprom=chdec", "--program=" + f("dsp-555.bin")], math.ceil(555 / 64),
         None, 0),
        # the 5208 and the 4146 read their 1 KiB a byte at a time; the 5231 is done first
        ("save 1 KiB, --device=all", ["--device=all", "--save=" + f("out{index}.bin")], K, None, 0),
        ("save 4 MiB, 5231", ["--size=4M", "--save=" + f("out.bin")], chunks_4m, chunks_4m + 2, 0),
        ("program+verify 4 MiB, 5231", ["--size=4M", "--program=" + f("5231-4M.bin"), "--verify"],
         IDS_5231 + 2 * chunks_4m, IDS_5231 + 2 * chunks_4m + 3, 0),
        # From 65535 upward: the chunk at 4194106 would pass the 4 MiB limit,
        # and the erase ends there, failed.
        ("erase 4 MiB, 5231 (fails at the 4 MiB limit)", ["--size=4M", "--erase"], erase_chunks, erase_chunks + 2, 1),
    ]


def runs_of(quillon, floor, pristine, tmp, args, pauses, status):
    """(wall, floor) of each run of one operation beside its floor."""
    long_run = pauses * 0.010 >= 1
    repeats = LONG_REPEATS if long_run else SHORT_REPEATS

    def pair(i):
        bench = Path(tmp) / f"run{i}"
        shutil.rmtree(bench, ignore_errors=True)
        shutil.copytree(pristine, bench)
        return [([quillon, "--batch", "--sim=" + str(bench), *args], status), ([floor, str(pauses)], 0)]

    if long_run:
        took = together([command for i in range(repeats) for command in pair(i)])
        return [(took[2 * i], took[2 * i + 1]) for i in range(repeats)]
    return [tuple(together(pair(0))) for _ in range(repeats)]


def whole_operations(quillon, floor, pristine, files, tmp, pattern):
    own_costs = []
    for name, args, pauses, requests, status in operations(files):
        if not pattern.search(name):
            continue
        runs = runs_of(quillon, floor, pristine, tmp, args, pauses, status)
        took, bare = sorted(runs, key=lambda run: run[0] / run[1])[len(runs) // 2]
        goal = goal_of(pauses)
        row(name, pauses, seconds(bare), seconds(took), f"{took / bare:.4f}", f"{goal}", held(took / bare, goal))
        if requests:
            cost_us = statistics.median((t - b) / requests * 1e6 for t, b in runs)
            own_costs.append((name, requests, cost_us))
    for name, requests, cost_us in own_costs:
        row(f"own cost per request: {name[:30]}", requests, "", "", f"{cost_us:.2f} us", f"{OWN_COST_GOAL_US} us",
            held(cost_us, OWN_COST_GOAL_US))


def start_up(startup, first_request, pristine, files, tmp):
    """From just before posix_spawn to the first request a board receives
    (bench/startup.cpp on the program with its handler wrapped), and for
    --version, which sends none, to its exit: median and range of 21 starts
    one after another."""
    bench = Path(tmp) / "start-up"
    shutil.rmtree(bench, ignore_errors=True)
    shutil.copytree(pristine, bench)
    sim = ["--batch", "--sim=" + str(bench)]
    print(f"load average at the start-up rows: {' '.join(Path('/proc/loadavg').read_text().split()[:3])}")
    for name, args, key in [("save 1 KiB, 5231", [*sim, "--save=" + str(files / "out.bin")], "request"),
                            ("--list", [*sim, "--list"], "request"),
                            ("--version", ["--version"], "exit")]:
        result = subprocess.run([startup, str(START_RUNS), first_request, *args], capture_output=True, text=True)
        if result.returncode != 0:
            sys.exit(f"{startup} {name}: exit {result.returncode}: {result.stderr.strip()}")
        figures = dict(item.split("=") for item in result.stdout.split())
        if f"{key}_median_us" not in figures:
            sys.exit(f"{startup} {name}: no {key} time in {result.stdout.strip()!r}")
        ms = {end: float(figures[f"{key}_{end}_us"]) / 1e3 for end in ("median", "min", "max")}
        to = "first request" if key == "request" else "exit"
        row(f"start-up: {name}, to {to} ({ms['min']:.2f}-{ms['max']:.2f})", "", "",
            f"{ms['median']:.2f} ms", "", f"{START_GOAL_MS} ms", held(ms["median"], START_GOAL_MS))


def time_to_window(first_paint):
    """From just before exec to the first paint of the window, the monotonic
    clock on both sides."""
    if not os.path.exists(first_paint):
        return
    env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))
    took = []
    for _ in range(11):
        start = time.monotonic_ns()
        result = subprocess.run([first_paint, "--backend=sim"], env=env, capture_output=True, text=True)
        if result.returncode != 0 or not result.stdout.strip():
            sys.exit(f"{first_paint}: exit {result.returncode}: {result.stderr.strip()}")
        took.append((int(result.stdout.split()[0]) - start) / 1e6)
    row("time to window: exec to first paint (median of 11)", "", "", f"{statistics.median(took):.1f} ms")


def reports(text):
    decoder = json.JSONDecoder()
    text = text.lstrip()
    while text:
        report, end = decoder.raw_decode(text)
        yield report
        text = text[end:].lstrip()


SHOWN = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
         "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit", "aggregate_name",
         "aggregate_unit", "error_occurred", "error_message", "label"}


def benchmarks(path):
    """Rows of the in-process benchmarks: of one run several times, the run
    of the median ratio (or time), so that its figures belong together. A
    ratio beside a floor (pacing) or beside the slowest board alone (three
    boards) gets its goal; the others show their figures."""
    with open(path) as text:
        results = [r for report in reports(text.read()) for r in report["benchmarks"]
                   if r.get("run_type") != "aggregate"]
    runs = {}
    for r in results:
        runs.setdefault(r["run_name"], []).append(r)
    for run_name, repeated in runs.items():
        key = lambda r: r.get("ratio", r.get("real_time", 0))
        r = sorted(repeated, key=key)[len(repeated) // 2]
        name = "bench " + re.sub(r"/(manual_time|repeats:\d+|iterations:1)", "", run_name)
        if len(repeated) > 1:
            name += f" (median of {len(repeated)})"
        if r.get("error_occurred"):
            row(name, wall="ERROR: " + r.get("error_message", ""))
            continue
        unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[r["time_unit"]]
        took = r["real_time"] * unit
        if "floor_s" in r:
            goal = goal_of(r["pauses"])
            row(name, int(r["pauses"]), seconds(r["floor_s"]), seconds(took), f"{r['ratio']:.4f}", goal,
                held(r["ratio"], goal))
        elif "slowest_alone_s" in r:
            row(name, "", seconds(r["slowest_alone_s"]), seconds(took), f"{r['ratio']:.4f}", THREE_BOARDS_GOAL,
                held(r["ratio"], THREE_BOARDS_GOAL))
        else:
            figures = "  ".join(f"{k}={v:.4g}" for k, v in r.items() if k not in SHOWN)
            print(f"{name:<52} {'':>7} {'':>10} {took * 1e6:>7.4g} us  {figures}")


def main():
    quillon, floor, startup, first_request, first_paint, bench_json = sys.argv[1:7]
    pattern = re.compile(sys.argv[7] if len(sys.argv) > 7 else "")
    with tempfile.TemporaryDirectory(prefix="quillon-bench-") as tmp:
        pristine = Path(tmp) / "pristine"
        files = Path(tmp) / "files"
        files.mkdir()
        wall([quillon, "--batch", "--sim=" + str(pristine), "--list"])
        images(pristine, files)

        row("operation", "pauses", "floor", "wall", "ratio", "goal", "held")
        whole_operations(quillon, floor, pristine, files, tmp, pattern)
        start_up(startup, first_request, pristine, files, tmp)
        time_to_window(first_paint)
        benchmarks(bench_json)


main()
