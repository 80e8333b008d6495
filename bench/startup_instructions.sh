#!/usr/bin/env bash
# Counts the instructions of a whole run of word_sort under callgrind and compares them with the
# floor: a static C program that writes the finished report with one write. Instruction counts do
# not depend on the machine's load. A measurement, not a test.
#
# usage: bench/startup_instructions.sh [WORD_SORT]
#        (default: build/default/word_sort in the repository, where the default preset builds it)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# Named from where the caller stands, before the script moves to the repository's root.
word_sort=${1:-$root/build/default/word_sort}
[[ $word_sort == /* ]] || word_sort=$PWD/$word_sort
cd "$root"

missing() { echo "startup_instructions.sh: $1" >&2; exit 1; }
command -v valgrind >/dev/null || missing "needs valgrind, which is not installed (Debian: valgrind)"
command -v cc >/dev/null ||
  missing "needs a C compiler, cc, which is not installed (Debian: gcc and libc6-dev)"
[[ -f $word_sort && -x $word_sort ]] || missing "$word_sort is not a program (the default preset builds one: cmake --preset default && cmake --build --preset default)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -static -o "$work/reference_report" bench/reference_report.c ||
  missing "cannot build a static C program (Debian: libc6-dev holds the static C library)"
cmp -s <("$work/reference_report") <("$word_sort") ||
  { echo "$word_sort and the reference write different reports" >&2; exit 1; }

instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
reference=$(instructions "$work/reference_report")
program=$(instructions "$word_sort")

printf '%-30s %10s\n' "reference (static C, one write)" "$reference" "$word_sort" "$program"
awk -v p="$program" -v r="$reference" 'BEGIN { printf "ratio %.2f\n", p / r }'
