#!/usr/bin/env python3
"""Compares string_list with std::list<std::string> on random words, fairly on a noisy machine.

Every (contender, size) pair runs in a fresh process, the contenders alternate within each round,
and the ratio is taken of the best (and of the median) results over all rounds.

- By default: the sorts, run_merge_sort against std::list::sort (and std::stable_sort over
  pointers). --plot FILE.svg also draws the best sort times per word against the number of words;
  it needs matplotlib (Debian: python3-matplotlib, for Debian's /usr/bin/python3).
- --release: releasing a sorted list, each kind against the other.
- --memory: the peak resident memory of a process that builds and sorts one list, read from the
  list_memory program beside the benchmark.
"""

import argparse
import datetime
import json
import os
import statistics
import subprocess
import sys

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
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0],
                                     epilog="\n".join(__doc__.splitlines()[2:]),
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--benchmark", default="build/bench/sort_benchmark")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--sizes", type=int, nargs="+", default=SIZES)
    parser.add_argument("--plot", metavar="FILE.svg", help="also draw the sort times")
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

    if args.plot:
        plot(times, args.sizes, args.rounds, args.plot)


def plot(times, sizes, rounds, path):
    """Draws the best sort time per word of both sorts, on both layouts, against the size."""
    try:
        import matplotlib
        matplotlib.use("svg")
        import matplotlib.pyplot as pyplot
    except ImportError:
        sys.exit("--plot needs matplotlib (Debian: python3-matplotlib, for /usr/bin/python3); "
                 "the tables above are complete")
    matplotlib.rcParams["svg.hashsalt"] = "word_sort"  # The same run draws the same file.
    matplotlib.rcParams["svg.fonttype"] = "none"
    figure, axes = pyplot.subplots(figsize=(7, 4.2))
    for layout, ours, theirs in SORT_PAIRS:
        style = "-" if layout == "fresh" else "--"
        for contender, label, colour in ((ours, "string_list::run_merge_sort", "tab:blue"),
                                         (theirs, "std::list<std::string>::sort", "tab:orange")):
            per_word = [1000 * min(times[contender, n]) / n for n in sizes]
            axes.plot(sizes, per_word, style, marker="o", color=colour,
                      label=f"{label}, {layout}")
    axes.set_xscale("log")
    axes.set_yscale("log")
    axes.set_xlabel("words in the list")
    axes.set_ylabel(f"ns per word (best of {rounds} runs)")
    axes.set_title("Sorting random words with less_nocase: string_list against std::list\n"
                   f"{os.cpu_count()}-core machine, {datetime.date.today().isoformat()}",
                   fontsize=10)
    axes.grid(True, which="major", alpha=0.3)
    axes.legend(fontsize=8)
    figure.tight_layout()
    figure.savefig(path, metadata={"Date": None})
    print(f"\nplotted to {path}")


if __name__ == "__main__":
    main()
