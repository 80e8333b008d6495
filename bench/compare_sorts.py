#!/usr/bin/env python3
"""Compares string_list::run_merge_sort with std::list<std::string>::sort (and
std::stable_sort over pointers) on random words, in the way that is fair on a shared, noisy
machine: every (contender, size) pair runs in a fresh process, the contenders alternate within
each round, and the ratio is taken of the best (and of the median) times over all rounds.
Then each contender runs once over all sizes for Google Benchmark's complexity fit.

usage: bench/compare_sorts.py [--benchmark build/bench/sort_benchmark] [--rounds 5]
"""

import argparse
import json
import statistics
import subprocess

CONTENDERS = ["string_list_run_merge_sort", "std_list_sort",
              "string_list_run_merge_sort_scattered", "std_list_sort_scattered",
              "std_stable_sort_of_pointers"]
# (layout, ours, theirs): the ratios the table shows.
PAIRS = [("fresh", "string_list_run_merge_sort", "std_list_sort"),
         ("scattered", "string_list_run_merge_sort_scattered", "std_list_sort_scattered")]
SIZES = [10, 100, 1000, 10000, 100000, 1000000]


def run(benchmark, name_filter):
    output = subprocess.run(
        [benchmark, f"--benchmark_filter={name_filter}", "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    return json.loads(output)["benchmarks"]


def sort_time(benchmark, contender, size):
    (result,) = run(benchmark, f"^{contender}/{size}/")
    assert result["time_unit"] == "us"
    return result["real_time"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--benchmark", default="build/bench/sort_benchmark")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--sizes", type=int, nargs="+", default=SIZES)
    parser.add_argument("--no-fit", action="store_true", help="skip the complexity fits")
    args = parser.parse_args()

    times = {(c, n): [] for c in CONTENDERS for n in args.sizes}
    for round_number in range(args.rounds):
        order = CONTENDERS if round_number % 2 == 0 else CONTENDERS[::-1]
        for size in args.sizes:
            for contender in order:
                times[contender, size].append(sort_time(args.benchmark, contender, size))

    print("| words | layout | run_merge_sort (µs, best) | std::list::sort (µs, best) "
          "| ratio of best | ratio of medians |")
    print("|---:|---|---:|---:|---:|---:|")
    for size in args.sizes:
        for layout, ours, theirs in PAIRS:
            best = {c: min(times[c, size]) for c in (ours, theirs)}
            median = {c: statistics.median(times[c, size]) for c in (ours, theirs)}
            print(f"| {size:,} | {layout} | {best[ours]:.2f} | {best[theirs]:.2f} "
                  f"| {best[ours] / best[theirs]:.2f} | {median[ours] / median[theirs]:.2f} |")
    print()
    print("| words | std::stable_sort of pointers / std::list::sort, fresh (best) |")
    print("|---:|---:|")
    for size in args.sizes:
        pointers = min(times["std_stable_sort_of_pointers", size])
        print(f"| {size:,} | {pointers / min(times['std_list_sort', size]):.2f} |")

    if args.no_fit:
        return
    print()
    for contender in CONTENDERS:
        fit = {r["aggregate_name"]: r for r in run(args.benchmark, f"^{contender}/")
               if r.get("aggregate_name") in ("BigO", "RMS")}
        print(f"{contender}: Google Benchmark fits {fit['BigO']['big_o']} "
              f"(coefficient {fit['BigO']['real_coefficient']:.4g}, "
              f"RMS {100 * fit['RMS']['rms']:.0f} %)")


if __name__ == "__main__":
    main()
