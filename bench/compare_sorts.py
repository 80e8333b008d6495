#!/usr/bin/env python3
"""Compares string_list with std::list<std::string>, fairly on a noisy machine.

Every (contender, size) pair runs in a fresh process, the contenders alternate within each round,
and the ratio is taken of the best (and of the median) results over all rounds. Every sort gets
words of its own (see bench/sort_benchmark.cpp), of four kinds (bench/random_words.h): short,
long (outside the string's inline buffer), paths (long shared prefixes) and prose (many repeats).

- By default: the sorts, run_merge_sort against std::list::sort, with std::stable_sort over
  pointers as the array peer: random lists at --sizes, then lists of the other shapes at
  --shape-sizes, both layouts; each for every kind of word in --words. --plot FILE.svg also
  draws the random lists' ratios; it needs matplotlib (Debian: python3-matplotlib, for Debian's
  /usr/bin/python3).
- --parts: what each speed part of the sort and the comparison buys: run_merge_sort built with
  the part switched off against the full build, on the words, sizes and layouts where it acts.
- --callables: string_list's sort through a capturing lambda against run_merge_sort through a
  function pointer, the same order, on random and sorted lists (or --shapes) of both layouts at
  --sizes.
- --floor: run_merge_sort against itself with every node and word requested ahead from the
  record of its calls, against those calls alone, replayed with every word requested ahead, and
  against std::list::sort, on random and sorted lists (or --shapes) of both layouts at --sizes:
  how much of the sort's time its calls take, how much is left to the walk, and how much of that
  requests could hide.
- --comparisons: compare_nocase against the C library's strcasecmp on neighbouring words, as
  drawn and sorted, for every kind of word in --words.
- --release: releasing a sorted list, each kind against the other.
- --memory: the heap a list of short words takes, built and sorted, as the C library tells it
  (glibc's mallinfo2) to the list_memory program beside the benchmark.

Each mode prints a summary; --results FILE also appends every measurement's row to FILE.
"""

import argparse
import collections
import datetime
import itertools
import json
import os
import re
import statistics
import subprocess
import sys

# The contenders: how the benchmark names each, and how the tables and the plot show it. Every
# ratio is to the reference of its mode, on the same layout or order and words.
Contender = collections.namedtuple("Contender", "kind label colour marker")
CONTENDERS = [
    Contender("string_list", "string_list", "tab:blue", "o"),
    Contender("std_list", "std::list<std::string>", "tab:orange", "s"),
    Contender("stable_sort_of_pointers", "std::stable_sort of pointers", "tab:green", "D"),
    Contender("string_list_by_lambda", "sort by a capturing lambda", None, None),
    Contender("calls_alone", "run_merge_sort's calls alone", None, None),
    Contender("calls_record", "reading the record of the calls", None, None),
    Contender("requests_from_record", "run_merge_sort requesting from its record", None, None),
    Contender("compare_nocase", "compare_nocase", None, None),
    Contender("strcasecmp", "strcasecmp", None, None),
]
LABELS = {c.kind: c.label for c in CONTENDERS}
REFERENCE = {"sort": "std_list", "release": "std_list", "memory": "std_list",
             "compare": "strcasecmp"}
# The sorts the default mode runs; --callables runs the lambda's against run_merge_sort's.
SORT_KINDS = ["string_list", "std_list", "stable_sort_of_pointers"]
CALLABLES_REFERENCE = "string_list"
DEFAULT_CALLABLES_SIZES = [1000, 100000]
# --floor's columns, each a kind of sort over the reference's time, and their titles.
FLOOR_COLUMNS = [("string_list", "run_merge_sort"),
                 ("requests_from_record", "requesting from its record"),
                 ("calls_alone", "its calls alone"), ("calls_record", "reading their record")]
FLOOR_KINDS = [kind for kind, _ in FLOOR_COLUMNS] + [REFERENCE["sort"]]
DEFAULT_FLOOR_SIZES = [10000, 1000000]
LAYOUTS = ["fresh", "scattered"]
SHAPES = ["sorted", "reversed", "nearly_sorted", "few_distinct", "appended"]
# The shapes --callables and --floor sort, unless --shapes names others.
DEFAULT_CHOSEN_SHAPES = ["random", "sorted"]
WORDS = ["short", "long", "paths", "prose"]
DEFAULT_SHAPE_SIZES = [1000, 10000, 100000, 1000000]

# A measurement, with None for what its mode does not have. The benchmark names its timings
# sort/KIND/LAYOUT/SHAPE/WORDS/N, release/KIND/LAYOUT/N and compare/FUNCTION/ORDER/WORDS/N (the
# order of the neighbours, sorted or shuffled, as the shape); list_memory measures memory.
Measurement = collections.namedtuple("Measurement", "mode kind layout shape words")
FIELDS = {"sort": ("kind", "layout", "shape", "words"), "release": ("kind", "layout"),
          "compare": ("kind", "shape", "words")}


def parsed_name(name):
    """(Measurement, size) of a benchmark's name, or None for a name this script does not use."""
    parts = name.split("/")
    fields = FIELDS.get(parts[0])
    if fields is None or len(parts) < len(fields) + 2 or not parts[len(fields) + 1].isdigit():
        return None
    values = dict(zip(fields, parts[1:]))
    measurement = Measurement(parts[0], values["kind"], values.get("layout"), values.get("shape"),
                              values.get("words"))
    return measurement, int(parts[len(fields) + 1])


def benchmark_name(measurement, size):
    fields = FIELDS[measurement.mode]
    return "/".join([measurement.mode] + [getattr(measurement, f) for f in fields] + [str(size)])


def listed_benchmarks(parser, benchmark):
    """The sizes the benchmark program offers, for each measurement it names."""
    try:
        listing = subprocess.run([benchmark, "--benchmark_list_tests"], check=True,
                                 capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as error:
        parser.error(f"--benchmark {benchmark} does not list its benchmarks: {error}")
    sizes = collections.defaultdict(set)
    for line in listing.splitlines():
        parsed = parsed_name(line)
        if parsed:
            sizes[parsed[0]].add(parsed[1])
    if not sizes:
        parser.error(f"--benchmark {benchmark} lists no sort, release or compare benchmark")
    return sizes


def operation_time(benchmark, measurement, size):
    """The time one timed operation took, in the benchmark's unit: for the comparisons, one
    comparison, as the benchmark tells how many an iteration makes."""
    name = benchmark_name(measurement, size)
    command = [benchmark, f"--benchmark_filter=^{name}/", "--benchmark_format=json"]
    process = subprocess.run(command, capture_output=True, text=True)
    if process.returncode != 0:
        sys.exit(f"{' '.join(command)} failed:\n{process.stderr}")
    results = json.loads(process.stdout)["benchmarks"]
    if len(results) != 1:
        sys.exit(f"{benchmark} gave no single time for {name}")
    if measurement.mode != "compare":
        return results[0]["real_time"]
    if "pairs_per_iteration" not in results[0]:
        sys.exit(f"{benchmark} did not tell the pairs per iteration of {name}")
    return results[0]["real_time"] / results[0]["pairs_per_iteration"]


def list_memory_program(benchmark):
    """The program beside the benchmark that builds and sorts one list and exits."""
    return os.path.join(os.path.dirname(benchmark), "list_memory")


# What list_memory prints of the heap a list takes, and why it may print nothing.
HEAP_TOLD = r"^heap (\d+) bytes$"
HEAP_UNTOLD = "this C library does not tell the heap in use (glibc 2.33 or later: mallinfo2)"
MEMORY_SIZES = [100, 1000, 3000, 10000, 20000, 50000, 100000, 1000000]


def heap_memory(benchmark, measurement, size):
    """Bytes of heap that one built and sorted list takes, as its process tells it."""
    program = list_memory_program(benchmark)
    command = [program, measurement.kind, str(size)]
    process = subprocess.run(command, capture_output=True, text=True)
    if process.returncode != 0:
        sys.exit(f"{' '.join(command)} failed:\n{process.stderr}")
    told = re.search(HEAP_TOLD, process.stdout, re.MULTILINE)
    if not told:
        sys.exit(f"{' '.join(command)} told no heap: {HEAP_UNTOLD}")
    return int(told.group(1))


def measure(rounds, plan, measurement_of):
    """Runs `measurement_of` each key of `plan` once a round, alternating the order of rounds."""
    results = {key: [] for key in plan}
    for round_number in range(rounds):
        print(f"round {round_number + 1} of {rounds}", file=sys.stderr)
        for key in plan if round_number % 2 == 0 else plan[::-1]:
            results[key].append(measurement_of(key))
    return results


def ratio_table(results, plan, columns, unit, digits=2, reference_kind=None):
    """One row for each (measurement, size) of `plan` but the reference's, against the reference
    beside it: `reference_kind`, or else its mode's. `columns` are (heading, value of a row's key)
    pairs that tell the rows apart."""
    reference_kind = reference_kind or REFERENCE[plan[0][0].mode]
    lines = ["| " + " | ".join([heading for heading, _ in columns] + [
        "contender", f"{unit}, best", f"{LABELS[reference_kind]}, best", "ratio of best",
        "ratio of medians"]) + " |",
             "|" + "---|" * len(columns) + "---|---:|---:|---:|---:|"]
    for key in plan:
        measurement, size = key
        if measurement.kind == reference_kind:
            continue
        reference = results[measurement._replace(kind=reference_kind), size]
        ours = results[key]
        best = min(ours) / min(reference)
        median = statistics.median(ours) / statistics.median(reference)
        cells = [value(key) for _, value in columns] + [
            LABELS[measurement.kind], f"{min(ours):,.{digits}f}",
            f"{min(reference):,.{digits}f}", f"{best:.2f}", f"{median:.2f}"]
        lines.append("| " + " | ".join(cells) + " |")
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
                        f"--callables: {' '.join(map(str, DEFAULT_CALLABLES_SIZES))}; "
                        f"--floor: {' '.join(map(str, DEFAULT_FLOOR_SIZES))}; "
                        f"--memory: {' '.join(map(str, MEMORY_SIZES))})")
    parser.add_argument("--shape-sizes", type=int, nargs="*", metavar="N",
                        help="numbers of words for the sorts of the other shapes, none to leave "
                        f"them out (default: {' '.join(map(str, DEFAULT_SHAPE_SIZES))})")
    parser.add_argument("--shapes", nargs="+", choices=["random"] + SHAPES,
                        help="shapes of list for --callables and --floor (default: "
                        f"{' '.join(DEFAULT_CHOSEN_SHAPES)})")
    parser.add_argument("--words", nargs="+", choices=WORDS, default=WORDS,
                        help="kinds of word for the sorts and the comparisons "
                        "(default: %(default)s)")
    parser.add_argument("--plot", metavar="FILE.svg", help="also draw the sorts' ratios")
    parser.add_argument("--results", metavar="FILE.md",
                        help="also append every measurement's row to this file")
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--parts", action="store_true",
                      help="time the sort with each speed part switched off against the full one")
    mode.add_argument("--callables", action="store_true",
                      help="time the sort through a capturing lambda against run_merge_sort")
    mode.add_argument("--floor", action="store_true",
                      help="time the sort's predicate calls alone against the sort")
    mode.add_argument("--comparisons", action="store_true",
                      help="time compare_nocase against strcasecmp")
    mode.add_argument("--release", action="store_true", help="time releasing sorted lists")
    mode.add_argument("--memory", action="store_true", help="measure the heap a list takes")
    args = parser.parse_args()
    sorts = not (args.parts or args.callables or args.floor or args.comparisons or args.release
                 or args.memory)
    # What the machine was doing when the measuring started: the ratios hold on an idle one.
    args.load_at_start = (f"load average {os.getloadavg()[0]:.2f} at the start"
                          if hasattr(os, "getloadavg") else "load average unknown")

    if args.rounds < 1:
        parser.error("--rounds must be 1 or more")
    if args.sizes and min(args.sizes) < 1:
        parser.error("--sizes: a list holds at least one word")
    if args.sizes and args.comparisons:
        parser.error("--sizes sets the lists' sizes; the comparisons have theirs")
    if args.shape_sizes is not None and not sorts:
        parser.error("--shape-sizes sets the sorts' sizes only")
    if args.shape_sizes is None:
        args.shape_sizes = DEFAULT_SHAPE_SIZES
    if args.shapes is not None and not (args.callables or args.floor):
        parser.error("--shapes sets the shapes of --callables and --floor only")
    if args.shapes is None:
        args.shapes = DEFAULT_CHOSEN_SHAPES
    if args.plot and not sorts:
        parser.error("--plot draws the sorts only")
    for option, path in (("--plot", args.plot), ("--results", args.results)):
        folder = os.path.dirname(os.path.abspath(path or "."))
        if path and (not os.path.isdir(folder) or not os.access(folder, os.W_OK)):
            parser.error(f"{option} {path}: {folder} is not a folder this script can write to")
    if args.plot:
        try:
            import matplotlib  # noqa: F401, looked for before hours of measuring
        except ImportError:
            parser.error("--plot needs matplotlib (Debian: python3-matplotlib, for "
                         "/usr/bin/python3)")

    # Named from where the caller stands, and run by that path: a bare name is a file here, as
    # for any other argument, not a command looked up on PATH.
    args.benchmark = os.path.abspath(args.benchmark)
    if not os.path.isfile(args.benchmark) or not os.access(args.benchmark, os.X_OK):
        parser.error(f"--benchmark {args.benchmark}: no such program; build it as "
                     "bench/README.md says")
    if args.memory:
        program = list_memory_program(args.benchmark)
        if not os.path.isfile(program) or not os.access(program, os.X_OK):
            parser.error(f"{program}: no such program; build it as bench/README.md says")
        told = subprocess.run([program, "string_list", "1"], capture_output=True, text=True)
        if not re.search(HEAP_TOLD, told.stdout, re.MULTILINE):
            parser.error(f"{program} tells no heap: {HEAP_UNTOLD}")
    else:
        args.offered = listed_benchmarks(parser, args.benchmark)
    if args.parts:
        for part, *_ in PARTS:
            program = part_program(args.benchmark, part)
            if not os.path.isfile(program) or not os.access(program, os.X_OK):
                parser.error(f"{program}: no such program; build it as bench/README.md says")
    return parser, args


def checked_and_ordered(parser, offered, plan):
    """`plan`, once the benchmark offers every measurement in it, in the tables' order."""
    for measurement, size in plan:
        if size not in offered.get(measurement, ()):
            have = ", ".join(f"{n}" for n in sorted(offered.get(measurement, ())))
            parser.error(f"the benchmark has no {benchmark_name(measurement, size)} "
                         f"(it has sizes {have or 'none'})")
    if not plan:
        parser.error("the benchmark offers none of the measurements asked for")
    kinds = [c.kind for c in CONTENDERS]
    shapes = ["random", "shuffled"] + SHAPES
    return sorted(plan, key=lambda key: (
        shapes.index(key[0].shape) if key[0].shape else 0, WORDS.index(key[0].words or "short"),
        key[1], LAYOUTS.index(key[0].layout) if key[0].layout else 0, kinds.index(key[0].kind)))


def compare_sorts(parser, args):
    """The sorts: random lists at every size, then the other shapes, each on both layouts."""
    offered = args.offered
    sorts = [m for m in offered if m.mode == "sort" and m.kind in SORT_KINDS
             and m.words in args.words]
    plan = [(m, size) for m in sorts if m.shape == "random"
            for size in args.sizes or sorted(offered[m])]
    plan += [(m, size) for m in sorts if m.shape in SHAPES for size in args.shape_sizes]
    plan = checked_and_ordered(parser, offered, plan)
    results = measure(args.rounds, plan, lambda key: operation_time(args.benchmark, *key))
    random = [key for key in plan if key[0].shape == "random"]
    print(f"run_merge_sort's time over std::list::sort's, best of {args.rounds} runs, random lists")
    print()
    print("| kind of words | words | fresh | scattered |")
    print("|---|---:|---:|---:|")
    for measurement, size in random:
        if measurement.kind != "string_list" or measurement.layout != "fresh":
            continue
        ratios = []
        for layout in LAYOUTS:
            ours = measurement._replace(layout=layout)
            reference = ours._replace(kind=REFERENCE["sort"])
            found = (ours, size) in results and (reference, size) in results
            ratios.append(f"{min(results[ours, size]) / min(results[reference, size]):.2f}"
                          if found else "")
        print(f"| {measurement.words} | {size:,} | {' | '.join(ratios)} |")
    shapes_table = shape_summary(results, plan)
    print()
    print(f"The same over every shape, best of {args.rounds} runs: the lowest and the highest "
          "ratio over the kinds of word")
    print()
    print(shapes_table)
    words = ("words", lambda key: f"{key[1]:,}")
    kind = ("kind of words", lambda key: key[0].words)
    layout = ("layout", lambda key: key[0].layout)
    tables = [("Every shape, the lowest and the highest ratio of best over the kinds of word",
               shapes_table),
              ("Random lists", ratio_table(results, random, [words, kind, layout], "µs"))]
    shaped = [key for key in plan if key[0].shape in SHAPES]
    if shaped:
        tables.append(("The other shapes", ratio_table(
            results, shaped, [words, kind, ("shape", lambda key: key[0].shape), layout], "µs")))
    write_results(args, "The sorts against std::list<std::string>::sort", tables)
    if args.plot:
        plot(results, plan, args.rounds, args.plot)


def shape_summary(results, plan):
    """run_merge_sort's best time over std::list::sort's, for each shape and layout (rows) and
    size (columns): the lowest and the highest ratio over the kinds of word measured."""
    ratios = collections.defaultdict(list)
    for measurement, size in plan:
        if measurement.kind != "string_list":
            continue
        reference = measurement._replace(kind=REFERENCE["sort"])
        ratios[measurement.shape, measurement.layout, size].append(
            min(results[measurement, size]) / min(results[reference, size]))
    sizes = sorted({size for _, _, size in ratios})
    lines = ["| shape | layout | " + " | ".join(f"{size:,}" for size in sizes) + " |",
             "|---|---|" + "---:|" * len(sizes)]
    for shape in ["random"] + SHAPES:
        for layout in LAYOUTS:
            cells = []
            for size in sizes:
                found = ratios.get((shape, layout, size))
                cells.append("" if not found else f"{min(found):.2f}" if len(found) == 1
                             else f"{min(found):.2f}-{max(found):.2f}")
            if any(cells):
                lines.append(f"| {shape} | {layout} | " + " | ".join(cells) + " |")
    return "\n".join(lines)


# The speed parts of the sort and the comparison that a build can switch off (src/speed_parts.h),
# what each does, and where it acts: the layouts, shapes, kinds of word and sizes of the sorts
# that --parts times with it switched off against the full build.
Part = collections.namedtuple("Part", "name does layouts shapes words sizes")
PARTS = [
    Part("look_ahead", "requests the nodes of a long list ahead of the merge",
         LAYOUTS, ["random"], WORDS, [100000, 1000000]),
    Part("word_requests", "requests the words that live outside their nodes too",
         LAYOUTS, ["random"], ["long", "paths"], [1000000]),
    Part("scatter_rule", "looks ahead where merges reach few nodes, if the list is scattered",
         ["scattered"], ["random", "sorted"], ["short", "prose"], [100000, 1000000]),
    Part("trailer_requests", "requests the run tails that merges leave in place, where they do",
         ["scattered"], ["sorted", "reversed", "appended"], ["short"], [100000, 1000000]),
    Part("spread_walkers", "walks a scattered list from many nodes at once before its first "
         "pass, leaving the pass's skip links; too short to look ahead, from 8,192 long words",
         ["scattered"], ["random", "sorted"], ["short", "long"], [10000, 100000, 1000000]),
    Part("next_requests", "requests the node after each one the merge reaches, on a scattered "
         "list too short to look ahead", LAYOUTS, ["random", "sorted"], WORDS, [1000, 10000]),
    Part("short_skip_links", "leaves skip links in a short scattered list's first pass for the "
         "passes after to request", ["scattered"], ["random", "sorted", "appended"], WORDS,
         [1000, 10000]),
    Part("spread_restore", "rebuilds a short scattered list's prev links from many of its nodes "
         "at once", ["scattered"], ["random", "sorted", "reversed"], WORDS, [10000]),
    Part("branch_free_first_pass", "swaps the first pass's pairs by a mask, not a branch",
         ["fresh"], ["random"], ["short"], [10, 1000, 100000]),
    Part("sixteen_byte_comparison", "compares long words 16 bytes a step",
         ["fresh"], ["random"], ["long", "paths"], [1000, 100000]),
]


def part_program(benchmark, part):
    """The benchmark built with `part` switched off, beside the full one."""
    return f"{benchmark}_without_{part}"


def compare_parts(parser, args):
    """--parts: for each speed part, the sort without it against the full sort, where it acts."""
    plan = []
    for part in PARTS:
        for layout, shape, words, size in itertools.product(
                part.layouts, part.shapes, part.words, args.sizes or part.sizes):
            if words in args.words:
                measurement = Measurement("sort", "string_list", layout, shape, words)
                plan += [(part.name, measurement, size), (None, measurement, size)]
    plan = list(dict.fromkeys(plan))
    if not plan:
        parser.error("--words leaves no part a kind of word it acts on")
    checked_and_ordered(parser, args.offered, [key[1:] for key in plan])
    results = measure(args.rounds, plan, lambda key: operation_time(
        part_program(args.benchmark, key[0]) if key[0] else args.benchmark, *key[1:]))
    lines = [f"- {part.name}: {part.does}" for part in PARTS] + [
        "", "| part switched off | kind of words | words | layout | shape | µs, without, best | "
        "µs, with, best | time without / with, best | of medians |",
        "|---|---|---:|---|---|---:|---:|---:|---:|"]
    for part, measurement, size in plan:
        if part is None:
            continue
        without = results[part, measurement, size]
        with_all = results[None, measurement, size]
        lines.append(" | ".join([
            f"| {part}", measurement.words, f"{size:,}", measurement.layout, measurement.shape,
            f"{min(without):,.2f}", f"{min(with_all):,.2f}", f"{min(without) / min(with_all):.2f}",
            f"{statistics.median(without) / statistics.median(with_all):.2f} |"]))
    table = "\n".join(lines)
    print(f"What each speed part buys: run_merge_sort's time with the part switched off over its "
          f"time with every part, best of {args.rounds} runs")
    print()
    print(table)
    write_results(args, "What each speed part buys", [("The sort without each part", table)])


def write_results(args, heading, tables):
    """Appends the mode's tables, named and dated, to the --results file, if one is given."""
    if not args.results:
        return
    with open(args.results, "a", encoding="utf-8") as results:
        results.write(f"\n## {heading}\n\n{datetime.date.today().isoformat()}, "
                      f"best of {args.rounds} runs on a {os.cpu_count()}-core machine, "
                      f"{args.load_at_start}.\n")
        for title, table in tables:
            results.write(f"\n{title}:\n\n{table}\n")
    print(f"\nrows appended to {args.results}")


# The columns that tell apart the rows of a mode that sorts lists of several shapes and layouts.
SHAPED_SORT_COLUMNS = [("words", lambda key: f"{key[1]:,}"),
                       ("kind of words", lambda key: key[0].words),
                       ("shape", lambda key: key[0].shape),
                       ("layout", lambda key: key[0].layout)]


def measured_sorts(parser, args, kinds, shapes, default_sizes):
    """The plan of sorts by each of `kinds`, on both layouts, `shapes`, --words and --sizes (or
    `default_sizes`), checked and ordered, and its results."""
    plan = [(Measurement("sort", kind, layout, shape, words), size)
            for layout, shape, words, size, kind in itertools.product(
                LAYOUTS, shapes, args.words, args.sizes or default_sizes, kinds)]
    plan = checked_and_ordered(parser, args.offered, plan)
    return plan, measure(args.rounds, plan, lambda key: operation_time(args.benchmark, *key))


def compare_callables(parser, args):
    """--callables: the sort through a capturing lambda against the sort through a function
    pointer, run_merge_sort, on the same words."""
    plan, results = measured_sorts(parser, args, ["string_list_by_lambda", CALLABLES_REFERENCE],
                                   args.shapes, DEFAULT_CALLABLES_SIZES)
    table = ratio_table(results, plan, SHAPED_SORT_COLUMNS, "µs",
                        reference_kind=CALLABLES_REFERENCE)
    print(f"sort through a capturing lambda over run_merge_sort through a function pointer, "
          f"best of {args.rounds} runs")
    print()
    print(table)
    write_results(args, "Sorting through a capturing lambda",
                  [("sort(lambda) against run_merge_sort(less_nocase)", table)])


def compare_floor(parser, args):
    """--floor: run_merge_sort, the same requesting every node and word ahead from the record of
    its calls, its predicate calls alone and reading their record, each against std::list::sort on
    the same words."""
    plan, results = measured_sorts(parser, args, FLOOR_KINDS, args.shapes, DEFAULT_FLOOR_SIZES)

    def ratio(measurement, size, kind):
        reference = measurement._replace(kind=REFERENCE["sort"])
        return min(results[measurement._replace(kind=kind), size]) / min(results[reference, size])

    lines = ["| layout | shape | kind of words | words | "
             + " | ".join(title for _, title in FLOOR_COLUMNS) + " |",
             "|---|---|---|---:|" + "---:|" * len(FLOOR_COLUMNS)]
    for measurement, size in plan:
        if measurement.kind == FLOOR_COLUMNS[0][0]:
            lines.append(" | ".join([f"| {measurement.layout}", measurement.shape,
                                     measurement.words, f"{size:,}"] + [
                f"{ratio(measurement, size, kind):.2f}" for kind, _ in FLOOR_COLUMNS]) + " |")
    summary = "\n".join(lines)
    print(f"Time over std::list::sort's, best of {args.rounds} runs")
    print()
    print(summary)
    table = ratio_table(results, plan, SHAPED_SORT_COLUMNS, "µs")
    write_results(args, "The sort's predicate calls alone",
                  [("Each over std::list::sort, best of the runs", summary), ("Every time", table)])


def compare_comparisons(parser, args):
    """compare_nocase against strcasecmp on neighbouring words of every kind and order."""
    plan = [(m, size) for m in args.offered if m.mode == "compare" and m.words in args.words
            for size in args.offered[m]]
    plan = checked_and_ordered(parser, args.offered, plan)
    results = measure(args.rounds, plan, lambda key: operation_time(args.benchmark, *key))
    table = ratio_table(results, plan, [("kind of words", lambda key: key[0].words),
                                        ("neighbours", lambda key: key[0].shape)],
                        "ns per comparison")
    print(table)
    write_results(args, "The comparison against strcasecmp", [("Neighbouring words", table)])


def compare_release(parser, args):
    """--release: the time to release a sorted list, each kind against the other."""
    plan = [(m, size) for m in args.offered if m.mode == "release"
            for size in args.sizes or sorted(args.offered[m])]
    plan = checked_and_ordered(parser, args.offered, plan)
    results = measure(args.rounds, plan, lambda key: operation_time(args.benchmark, *key))
    table = ratio_table(results, plan, [("words", lambda key: f"{key[1]:,}"),
                                        ("layout", lambda key: key[0].layout)], "µs")
    print(table)
    write_results(args, "Releasing a sorted list", [("Short words, random", table)])


def compare_memory(args):
    """--memory: the heap of one built and sorted list of each kind."""
    plan = [(Measurement("memory", kind, None, None, "short"), size)
            for size in args.sizes or MEMORY_SIZES for kind in ("string_list", "std_list")]
    results = measure(args.rounds, plan, lambda key: heap_memory(args.benchmark, *key))
    table = ratio_table(results, plan, [("words", lambda key: f"{key[1]:,}")], "bytes", digits=0)
    print(table)
    write_results(args, "Heap in use", [("One built and sorted list of short words", table)])


def main():
    parser, args = parse_arguments()
    if args.memory:
        compare_memory(args)
    elif args.parts:
        compare_parts(parser, args)
    elif args.release:
        compare_release(parser, args)
    elif args.callables:
        compare_callables(parser, args)
    elif args.floor:
        compare_floor(parser, args)
    elif args.comparisons:
        compare_comparisons(parser, args)
    else:
        compare_sorts(parser, args)


def plot(results, keys, rounds, path):
    """Random lists: for each kind of word, each contender's best time over the reference's on
    the same layout and words, against the number of words."""
    import matplotlib
    matplotlib.use("svg")
    import matplotlib.pyplot as pyplot
    matplotlib.rcParams["svg.hashsalt"] = "word_sort"  # The same run draws the same file.
    matplotlib.rcParams["svg.fonttype"] = "none"
    kinds = [words for words in WORDS if any(m.words == words for m, _ in keys)]
    figure, panels = pyplot.subplots(len(kinds), 1, sharex=True, squeeze=False,
                                     figsize=(7, 2.2 * len(kinds) + 1.2))
    reference_kind = REFERENCE["sort"]
    for words, (ratios,) in zip(kinds, panels):
        for contender in CONTENDERS:
            for layout in LAYOUTS:
                measurement = Measurement("sort", contender.kind, layout, "random", words)
                sizes = [size for m, size in keys if m == measurement]
                if not sizes or contender.kind == reference_kind:
                    continue
                reference = measurement._replace(kind=reference_kind)
                ratios.plot(sizes, [min(results[measurement, size]) /
                                    min(results[reference, size]) for size in sizes],
                            color=contender.colour, marker=contender.marker,
                            linestyle="-" if layout == "fresh" else "--",
                            fillstyle="full" if layout == "fresh" else "none",
                            label=f"{contender.label}, {layout}")
        ratios.axhline(1.0, color="tab:orange", linewidth=1)
        ratios.set_xscale("log")
        ratios.set_ylabel(f"{words} words:\ntime / std::list::sort's")
        ratios.grid(True, which="major", alpha=0.3)
    panels[0][0].set_title("Sorting random lists with less_nocase, each sort words of its own, "
                           f"best of {rounds} runs\n{os.cpu_count()}-core machine, "
                           f"{datetime.date.today().isoformat()}", fontsize=10)
    panels[0][0].legend(fontsize=8)
    panels[-1][0].set_xlabel("words in the list")
    figure.tight_layout()
    replacing = os.path.exists(path)
    figure.savefig(path, metadata={"Date": None})
    print(f"\nplotted to {path}" + (", in place of the figure that was there" if replacing else ""))


if __name__ == "__main__":
    main()
