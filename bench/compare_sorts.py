#!/usr/bin/env python3
"""Compares string_list with std::list<std::string>, fairly on a noisy machine.

Every (contender, size) pair runs in a fresh process, the contenders alternate within each round,
and the ratio is taken of the best (and of the median) results over all rounds. Every sort gets
words of its own (see bench/sort_benchmark.cpp).

- By default: the sorts, run_merge_sort against std::list::sort, with std::stable_sort over
  pointers as the array peer: random words at --sizes, both layouts; then the other shapes
  of word list at --shape-sizes, fresh. --plot FILE.svg also draws the random words' times
  and ratios; it needs matplotlib (Debian: python3-matplotlib, for Debian's /usr/bin/python3).
- --release: releasing a sorted list, each kind against the other.
- --memory: the peak resident memory of a process that builds and sorts one list, read from the
  list_memory program beside the benchmark.
"""

import argparse
import collections
import datetime
import json
import os
import re
import statistics
import subprocess
import sys

# The contenders: how the benchmark names each, and how the tables and the plot show it. Every
# ratio is to REFERENCE, on the same layout and words.
Contender = collections.namedtuple("Contender", "kind label colour marker")
CONTENDERS = [
    Contender("string_list", "string_list", "tab:blue", "o"),
    Contender("std_list", "std::list<std::string>", "tab:orange", "s"),
    Contender("stable_sort_of_pointers", "std::stable_sort of pointers", "tab:green", "D"),
]
REFERENCE = "std_list"
LAYOUTS = ["fresh", "scattered"]
SHAPES = ["sorted", "reversed", "nearly_sorted", "few_distinct"]
DEFAULT_SHAPE_SIZES = [1000, 100000]

# A measurement: (mode, kind, layout, shape), with shape None where the mode has none. The
# benchmark names its timings MODE/KIND/LAYOUT[/SHAPE]/SIZE/...; list_memory measures memory.
Measurement = collections.namedtuple("Measurement", "mode kind layout shape")
BENCHMARK_NAME = re.compile(r"^(sort|release)/(\w+)/(\w+)/(?:(\w+)/)?(\d+)/")


def listed_benchmarks(parser, benchmark):
    """The sizes the benchmark program offers, for each measurement it names."""
    try:
        listing = subprocess.run([benchmark, "--benchmark_list_tests"], check=True,
                                 capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as error:
        parser.error(f"--benchmark {benchmark} does not list its benchmarks: {error}")
    sizes = collections.defaultdict(set)
    for line in listing.splitlines():
        match = BENCHMARK_NAME.match(line)
        if match:
            mode, kind, layout, shape, size = match.groups()
            sizes[Measurement(mode, kind, layout, shape)].add(int(size))
    if not sizes:
        parser.error(f"--benchmark {benchmark} lists no sort or release benchmark")
    return sizes


def operation_time(benchmark, measurement, size):
    """Microseconds one timed operation took."""
    name = "/".join(part for part in measurement if part is not None)
    command = [benchmark, f"--benchmark_filter=^{name}/{size}/", "--benchmark_format=json"]
    process = subprocess.run(command, capture_output=True, text=True)
    if process.returncode != 0:
        sys.exit(f"{' '.join(command)} failed:\n{process.stderr}")
    results = json.loads(process.stdout)["benchmarks"]
    if len(results) != 1 or results[0]["time_unit"] != "us":
        sys.exit(f"{benchmark} gave no single time in microseconds for {name}/{size}")
    return results[0]["real_time"]


def list_memory_program(benchmark):
    """The program beside the benchmark that builds and sorts one list and exits."""
    return os.path.join(os.path.dirname(benchmark), "list_memory")


def peak_memory(benchmark, measurement, size):
    """KiB of resident memory at the peak of a process that builds and sorts one list."""
    program = list_memory_program(benchmark)
    process = subprocess.Popen([program, measurement.kind, str(size)], stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{program} {measurement.kind} {size} failed")
    return usage.ru_maxrss


def measure(benchmark, rounds, plan, measurement_of):
    """Runs each (measurement, size) of `plan` once a round, alternating the order of rounds."""
    results = {key: [] for key in plan}
    for round_number in range(rounds):
        print(f"round {round_number + 1} of {rounds}", file=sys.stderr)
        for key in plan if round_number % 2 == 0 else plan[::-1]:
            measurement, size = key
            results[key].append(measurement_of(benchmark, measurement, size))
    return results


def ratio_table(results, rows, what, unit, digits=2):
    """One row for each (measurement, size) of `rows`, against the reference beside it."""
    labels = {c.kind: c.label for c in CONTENDERS}
    lines = [f"| words | {what} | contender | {unit}, best | {labels[REFERENCE]}, best "
             "| ratio of best | ratio of medians |",
             "|---:|---|---|---:|---:|---:|---:|"]
    for measurement, size in rows:
        reference = results[measurement._replace(kind=REFERENCE), size]
        ours = results[measurement, size]
        best = min(ours) / min(reference)
        median = statistics.median(ours) / statistics.median(reference)
        setting = measurement.shape if measurement.shape in SHAPES else measurement.layout
        lines.append(f"| {size:,} | {setting} | {labels[measurement.kind]} "
                     f"| {min(ours):,.{digits}f} | {min(reference):,.{digits}f} "
                     f"| {best:.2f} | {median:.2f} |")
    return "\n".join(lines)


def parse_arguments():
    """The command line, every argument checked before any measuring."""
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0],
                                     epilog="\n".join(__doc__.splitlines()[2:]),
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--benchmark", default="build/benchmark/bench/sort_benchmark",
                        help="the sort_benchmark program (default: %(default)s)")
    parser.add_argument("--rounds", type=int, default=7,
                        help="runs of each measurement (default: %(default)s)")
    parser.add_argument("--sizes", type=int, nargs="+", metavar="N",
                        help="numbers of words (default: every size the benchmark has; "
                        "--memory: 1000000)")
    parser.add_argument("--shape-sizes", type=int, nargs="*", metavar="N",
                        help="numbers of words for the sorts of the other shapes, none to leave "
                        f"them out (default: {' '.join(map(str, DEFAULT_SHAPE_SIZES))})")
    parser.add_argument("--plot", metavar="FILE.svg", help="also draw the sort times and ratios")
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--release", action="store_true", help="time releasing sorted lists")
    mode.add_argument("--memory", action="store_true", help="measure peak resident memory")
    args = parser.parse_args()

    if args.rounds < 1:
        parser.error("--rounds must be 1 or more")
    if args.sizes and min(args.sizes) < 1:
        parser.error("--sizes: a list holds at least one word")
    if args.shape_sizes is not None and (args.release or args.memory):
        parser.error("--shape-sizes sets the sorts' sizes only; leave out --release and --memory")
    if args.shape_sizes is None:
        args.shape_sizes = DEFAULT_SHAPE_SIZES
    if args.plot and (args.release or args.memory):
        parser.error("--plot draws the sorts only; leave out --release and --memory")
    if args.plot:
        folder = os.path.dirname(os.path.abspath(args.plot))
        if not os.path.isdir(folder) or not os.access(folder, os.W_OK):
            parser.error(f"--plot {args.plot}: {folder} is not a folder this script can write to")
        try:
            import matplotlib  # noqa: F401, looked for before hours of measuring
        except ImportError:
            parser.error("--plot needs matplotlib (Debian: python3-matplotlib, for "
                         "/usr/bin/python3)")

    # Named from where the caller stands, and run by that path: a bare name is a file here, as
    # for any other argument, not a command looked up on PATH.
    args.benchmark = os.path.abspath(args.benchmark)
    if not os.path.isfile(args.benchmark) or not os.access(args.benchmark, os.X_OK):
        parser.error(f"--benchmark {args.benchmark}: no such program; build it as the README says")
    if args.memory:
        program = list_memory_program(args.benchmark)
        if not os.path.isfile(program) or not os.access(program, os.X_OK):
            parser.error(f"{program}: no such program; build it as the README says")
    else:
        args.offered = listed_benchmarks(parser, args.benchmark)
    return parser, args


def compare_memory(args):
    """--memory: the peak memory of one built and sorted list of each kind."""
    plan = [(Measurement("memory", kind, "built and sorted", None), size)
            for size in args.sizes or [1000000] for kind in ("string_list", "std_list")]
    results = measure(args.benchmark, args.rounds, plan, peak_memory)
    print(ratio_table(results, [key for key in plan if key[0].kind != REFERENCE],
                      "memory", "KiB", digits=0))


def compare_release(parser, args):
    """--release: the time to release a sorted list, each kind against the other."""
    plan = [(m, size) for m in args.offered if m.mode == "release"
            for size in args.sizes or args.offered[m]]
    plan = checked_and_ordered(parser, args.offered, plan)
    results = measure(args.benchmark, args.rounds, plan, operation_time)
    print(ratio_table(results, [key for key in plan if key[0].kind != REFERENCE], "layout", "µs"))


def compare_sorts(parser, args):
    """The sorts: random words at every size and layout, then the other shapes, fresh."""
    offered = args.offered
    plan = [(m, size) for m in offered if m.mode == "sort" and m.shape == "random"
            for size in args.sizes or offered[m]]
    plan += [(m, size) for m in offered if m.mode == "sort" and m.shape in SHAPES
             and m.layout == "fresh" for size in args.shape_sizes]
    plan = checked_and_ordered(parser, offered, plan)
    results = measure(args.benchmark, args.rounds, plan, operation_time)
    compared = [key for key in plan if key[0].kind != REFERENCE]
    print(ratio_table(results, [key for key in compared if key[0].shape not in SHAPES],
                      "random words, layout", "µs"))
    shaped = [key for key in compared if key[0].shape in SHAPES]
    if shaped:
        print()
        print(ratio_table(results, shaped, "shape, fresh", "µs"))
    if args.plot:
        plot(results, plan, args.rounds, args.plot)


def checked_and_ordered(parser, offered, plan):
    """`plan`, once every measurement in it is one the benchmark offers, in the tables' order."""
    for measurement, size in plan:
        if size not in offered[measurement]:
            have = ", ".join(f"{n}" for n in sorted(offered[measurement]))
            parser.error(f"the benchmark has no lists of {size} words (it has {have})")
    kinds = [c.kind for c in CONTENDERS]
    return sorted(plan, key=lambda key: (
        SHAPES.index(key[0].shape) + 1 if key[0].shape in SHAPES else 0,
        key[1], LAYOUTS.index(key[0].layout), kinds.index(key[0].kind)))


def main():
    parser, args = parse_arguments()
    if args.memory:
        compare_memory(args)
    elif args.release:
        compare_release(parser, args)
    else:
        compare_sorts(parser, args)


def plot(results, keys, rounds, path):
    """Random words: the best sort time per word of each contender and layout against the size,
    and below it each one's ratio to the reference on the same layout."""
    import matplotlib
    matplotlib.use("svg")
    import matplotlib.pyplot as pyplot
    matplotlib.rcParams["svg.hashsalt"] = "word_sort"  # The same run draws the same file.
    matplotlib.rcParams["svg.fonttype"] = "none"
    figure, (times, ratios) = pyplot.subplots(2, 1, sharex=True, figsize=(7, 7.5),
                                              gridspec_kw={"height_ratios": [3, 2]})
    for contender in CONTENDERS:
        for layout in LAYOUTS:
            measurement = Measurement("sort", contender.kind, layout, "random")
            sizes = [size for m, size in keys if m == measurement]
            if not sizes:
                continue
            style = dict(color=contender.colour, marker=contender.marker,
                         linestyle="-" if layout == "fresh" else "--",
                         fillstyle="full" if layout == "fresh" else "none",
                         label=f"{contender.label}, {layout}")
            best = [min(results[measurement, size]) for size in sizes]
            times.plot(sizes, [1000 * b / size for b, size in zip(best, sizes)], **style)
            if contender.kind != REFERENCE:
                reference = measurement._replace(kind=REFERENCE)
                ratios.plot(sizes, [b / min(results[reference, size])
                                    for b, size in zip(best, sizes)], **style)
    ratios.axhline(1.0, color="tab:orange", linewidth=1)
    times.set_xscale("log")
    times.set_yscale("log")
    times.set_ylabel(f"ns per word (best of {rounds} runs)")
    times.set_title("Sorting random words with less_nocase, each sort words of its own\n"
                    f"{os.cpu_count()}-core machine, {datetime.date.today().isoformat()}",
                    fontsize=10)
    times.legend(fontsize=8)
    ratios.set_ylabel("time / std::list::sort's\n(same layout, best of each)")
    ratios.set_xlabel("words in the list")
    for axes in (times, ratios):
        axes.grid(True, which="major", alpha=0.3)
    figure.tight_layout()
    figure.savefig(path, metadata={"Date": None})
    print(f"\nplotted to {path}")


if __name__ == "__main__":
    main()
