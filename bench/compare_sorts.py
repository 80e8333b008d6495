#!/usr/bin/env python3
"""Compares string_list with std::list<std::string> on random words, in the way that is fair on a
shared, noisy machine: every (contender, size) pair runs in a fresh process, the contenders
alternate within each round, and the ratio is taken of the best (and of the median) results over
all rounds.

- By default: the sorts, run_merge_sort against std::list::sort (and std::stable_sort over
  pointers); then each contender runs once over all sizes for Google Benchmark's complexity fit.
- --release: releasing a sorted list, each kind against the other.
- --memory: the peak resident memory of a process that builds and sorts one list, read from the
  list_memory program beside the benchmark.

usage: bench/compare_sorts.py [--benchmark build/bench/sort_benchmark] [--rounds 5]
                              [--sizes N...] [--no-fit] [--release | --memory]
"""

import argparse
import json
import os
import statistics
import subprocess

# (layout, ours, theirs): the ratios the tables show.
SORT_PAIRS = [("fresh", "string_list_run_merge_sort", "std_list_sort"),
              ("scattered", "string_list_run_merge_sort_scattered", "std_list_sort_scattered")]
RELEASE_PAIRS = [("fresh", "string_list_release", "std_list_release"),
                 ("scattered", "string_list_release_scattered", "std_list_release_scattered")]
MEMORY_PAIRS = [("built and sorted", "string_list", "std_list")]
SIZES = [10, 100, 1000, 10000, 100000, 1000000]


def run(benchmark, name_filter):
    output = subprocess.run(
        [benchmark, f"--benchmark_filter={name_filter}", "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    return json.loads(output)["benchmarks"]


def operation_time(benchmark, contender, size):
    """Microseconds one timed operation took."""
    (result,) = run(benchmark, f"^{contender}/{size}/")
    assert result["time_unit"] == "us"
    return result["real_time"]


def peak_memory(benchmark, contender, size):
    """KiB of resident memory at the peak of a process that builds and sorts one list."""
    program = os.path.join(os.path.dirname(benchmark), "list_memory")
    process = subprocess.Popen([program, contender, str(size)], stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    assert os.waitstatus_to_exitcode(status) == 0, f"{program} failed"
    return usage.ru_maxrss


def measure(args, contenders, measurement):
    results = {(c, n): [] for c in contenders for n in args.sizes}
    for round_number in range(args.rounds):
        order = contenders if round_number % 2 == 0 else contenders[::-1]
        for size in args.sizes:
            for contender in order:
                results[contender, size].append(measurement(args.benchmark, contender, size))
    return results


def print_ratios(results, pairs, sizes, what, unit, digits=2):
    print(f"| words | layout | {what}: string_list ({unit}, best) | std::list ({unit}, best) "
          "| ratio of best | ratio of medians |")
    print("|---:|---|---:|---:|---:|---:|")
    for size in sizes:
        for layout, ours, theirs in pairs:
            best = {c: min(results[c, size]) for c in (ours, theirs)}
            median = {c: statistics.median(results[c, size]) for c in (ours, theirs)}
            print(f"| {size:,} | {layout} | {best[ours]:,.{digits}f} | {best[theirs]:,.{digits}f} "
                  f"| {best[ours] / best[theirs]:.2f} | {median[ours] / median[theirs]:.2f} |")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--benchmark", default="build/bench/sort_benchmark")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--sizes", type=int, nargs="+", default=SIZES)
    parser.add_argument("--no-fit", action="store_true", help="skip the complexity fits")
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--release", action="store_true", help="time releasing sorted lists")
    mode.add_argument("--memory", action="store_true", help="measure peak resident memory")
    args = parser.parse_args()

    if args.release:
        contenders = [c for _, ours, theirs in RELEASE_PAIRS for c in (ours, theirs)]
        results = measure(args, contenders, operation_time)
        print_ratios(results, RELEASE_PAIRS, args.sizes, "release", "µs")
        return
    if args.memory:
        contenders = [c for _, ours, theirs in MEMORY_PAIRS for c in (ours, theirs)]
        results = measure(args, contenders, peak_memory)
        print_ratios(results, MEMORY_PAIRS, args.sizes, "peak memory", "KiB", digits=0)
        return

    contenders = [c for _, ours, theirs in SORT_PAIRS for c in (ours, theirs)]
    contenders.append("std_stable_sort_of_pointers")
    times = measure(args, contenders, operation_time)
    print_ratios(times, SORT_PAIRS, args.sizes, "sort", "µs")
    print()
    print("| words | std::stable_sort of pointers / std::list::sort, fresh (best) |")
    print("|---:|---:|")
    for size in args.sizes:
        pointers = min(times["std_stable_sort_of_pointers", size])
        print(f"| {size:,} | {pointers / min(times['std_list_sort', size]):.2f} |")

    if args.no_fit:
        return
    print()
    for contender in contenders:
        fit = {r["aggregate_name"]: r for r in run(args.benchmark, f"^{contender}/")
               if r.get("aggregate_name") in ("BigO", "RMS")}
        print(f"{contender}: Google Benchmark fits {fit['BigO']['big_o']} "
              f"(coefficient {fit['BigO']['real_coefficient']:.4g}, "
              f"RMS {100 * fit['RMS']['rms']:.0f} %)")


if __name__ == "__main__":
    main()
