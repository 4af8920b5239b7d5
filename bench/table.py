#!/usr/bin/env python3
"""Reads the JSON reports of the benchmark programs on stdin, one after the
other, and prints them as one table."""
import json
import sys

STANDARD = {"name", "family_index", "per_family_instance_index", "run_name", "run_type",
            "repetitions", "repetition_index", "threads", "iterations", "real_time", "cpu_time",
            "time_unit", "aggregate_name", "aggregate_unit", "error_occurred", "error_message",
            "label"}


def reports(text):
    decoder = json.JSONDecoder()
    text = text.lstrip()
    while text:
        report, end = decoder.raw_decode(text)
        yield report
        text = text[end:].lstrip()


def main():
    print(f"{'benchmark':<64} {'wall':>12} {'cpu':>12}  figures")
    for report in reports(sys.stdin.read()):
        for r in report["benchmarks"]:
            name = r["name"].replace("/manual_time", "")
            if r.get("error_occurred"):
                print(f"{name:<64} ERROR: {r.get('error_message', '')}")
                continue
            unit = r["time_unit"]
            figures = "  ".join(f"{k}={v:.4g}" for k, v in r.items() if k not in STANDARD)
            print(f"{name:<64} {r['real_time']:>9.4g} {unit:<2} {r['cpu_time']:>9.4g} {unit:<2}  {figures}")


main()
