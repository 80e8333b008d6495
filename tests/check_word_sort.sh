#!/usr/bin/env bash
# Runs the word_sort program as a user would and checks the bytes it leaves on standard output
# and standard error, and its exit status.
#
# Every expectation comes from the caller (tests/CMakeLists.txt), which knows the target.
#
# usage: check_word_sort.sh CASE [--report FILE] [--status N] [--stderr FORMAT]
#                           [--allocations N] [--require-abnormal-termination] -- COMMAND...
#   CASE             which run to check (see the case statement below)
#   --report FILE    the exact report bytes expected on standard output of a run that succeeds
#   --status N       the exit status expected of a run that fails
#   --stderr FORMAT  printf format of the exact bytes expected on standard error of a run that
#                    fails (empty for none)
#   --allocations N  how many allocations a whole run makes
#   --require-abnormal-termination
#                    some real memory limit must end a run as abnormal termination: with
#                    --status and --stderr
#   COMMAND...       how to start the program (an emulator or a checker may come first)
set -u

usage() {
  echo "usage: $0 CASE [--report FILE] [--status N] [--stderr FORMAT] [--allocations N]" \
    "[--require-abnormal-termination] -- COMMAND..." >&2
  exit 2
}

[[ $# -gt 0 ]] || usage
case_name=$1
shift
expected_report="" expected_status="" expected_stderr="" expected_allocations=""
require_abnormal_termination=no
while [[ $# -gt 0 && $1 != -- ]]; do
  if [[ $1 == --require-abnormal-termination ]]; then
    require_abnormal_termination=yes
    shift
    continue
  fi
  [[ $# -ge 2 ]] || usage
  case $1 in
  --report) expected_report=$2 ;;
  --status) expected_status=$2 ;;
  --stderr) expected_stderr=$2 ;;
  --allocations) expected_allocations=$2 ;;
  *) usage ;;
  esac
  shift 2
done
[[ ${1-} == -- ]] && shift
[[ $# -gt 0 ]] || usage

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
expect_status() { # ACTUAL EXPECTED LABEL
  [[ $1 == "$2" ]] || fail "$3: exit status $1, expected $2"
}
expect_bytes() { # FILE EXPECTED_FILE LABEL
  cmp -s "$1" "$2" || {
    fail "$3: bytes differ from $2"
    od -c "$1" | head -20 >&2
  }
}
expect_empty() { # FILE LABEL
  [[ ! -s $1 ]] || {
    fail "$2: expected nothing, got:"
    od -c "$1" | head -10 >&2
  }
}
expect_report() { # LABEL: the last run printed the report, wrote no error and exited 0
  expect_status "$status" 0 "$1"
  expect_bytes "$work/out" "$expected_report" "$1"
  expect_empty "$work/err" "$1: standard error"
}
expect_failure() { # LABEL: the last run failed with the expected status and standard error
  printf "$expected_stderr" >"$work/expected_stderr"
  expect_status "$status" "$expected_status" "$1"
  expect_bytes "$work/err" "$work/expected_stderr" "$1: standard error"
}
expect_failure_before_report() { # LABEL: as expect_failure, with nothing on standard output
  expect_failure "$1"
  expect_empty "$work/out" "$1: standard output"
}

# Runs COMMAND with standard output into a pipe whose reader has gone before the first write,
# under `env SIGNAL_OPTION`; sets status. Opens the FIFO for both ends, opens its write end
# again, then closes the first descriptor, the only reader.
run_into_pipe_without_reader() { # SIGNAL_OPTION COMMAND...
  mkfifo "$work/fifo"
  exec 3<>"$work/fifo" 4>"$work/fifo" 3<&-
  env "$@" >&4 2>"$work/err" </dev/null
  status=$?
  exec 4>&-
  rm "$work/fifo"
}

case $case_name in
report_to_file)
  "$@" >"$work/out" 2>"$work/err" </dev/null
  status=$?
  expect_report "standard output to a file"
  ;;
report_to_pipe)
  "$@" 2>"$work/err" </dev/null | cat >"$work/out"
  status=${PIPESTATUS[0]}
  expect_report "standard output to a pipe"
  ;;
ignores_arguments_environment_and_input)
  head -c 100000 /dev/urandom >"$work/input"
  "$@" --help -r "two words" '' "$work/input" >"$work/out" 2>"$work/err" </dev/null
  status=$?
  expect_report "with arguments"
  # Where the test suite has generated it under LOCPATH: a locale whose toupper folds 'i' to
  # 0xDD, the dotted capital I, so that a program folding as the locale does would no longer
  # find "drive" and "Drive" equal.
  if [[ -n ${LOCPATH-} ]]; then
    locale=tr_TR.ISO-8859-9
    [[ $(printf 'i' | LC_ALL=$locale tr '[:lower:]' '[:upper:]' | od -An -tx1) == " dd" ]] ||
      fail "the locale $locale under $LOCPATH does not fold 'i' to 0xDD"
    LC_ALL=$locale "$@" >"$work/out" 2>"$work/err" </dev/null
    status=$?
    expect_report "with LC_ALL=$locale"
  fi
  "$@" >"$work/out" 2>"$work/err" <&-
  status=$?
  expect_report "with standard input closed"
  "$@" >"$work/out" 2>"$work/err" <"$work/input"
  status=$?
  expect_report "with standard input full of data"
  ;;
report_in_one_write)
  # The report leaves in a single write(2), to a file and to a pipe.
  traced=(strace -qq -e trace=write -e signal=none -o "$work/trace")
  expect_one_write() { # LABEL
    expect_report "$1, traced"
    local writes
    writes=$(grep -c '^write(1,' "$work/trace")
    [[ $writes == 1 ]] || fail "$1: the report took $writes writes"
  }
  "${traced[@]}" "$@" >"$work/out" 2>"$work/err" </dev/null
  status=$?
  expect_one_write "standard output to a file"
  "${traced[@]}" "$@" 2>"$work/err" </dev/null | cat >"$work/out"
  status=${PIPESTATUS[0]}
  expect_one_write "standard output to a pipe"
  ;;
write_error_full_device)
  "$@" >/dev/full 2>"$work/err" </dev/null
  status=$?
  expect_failure "standard output to /dev/full"
  ;;
write_error_closed_stdout)
  "$@" >&- 2>"$work/err" </dev/null
  status=$?
  expect_failure "standard output closed"
  ;;
write_error_broken_pipe)
  # SIGPIPE is set back to its default action in case whoever started the tests ignores it.
  run_into_pipe_without_reader --default-signal=PIPE "$@"
  expect_failure "standard output to a pipe with no reader"
  ;;
write_error_pipe_signal_ignored)
  run_into_pipe_without_reader --ignore-signal=PIPE "$@"
  expect_failure "a pipe with no reader, SIGPIPE ignored"
  ;;
write_error_file_size_signal_ignored)
  # Standard error goes through a pipe, since the file size limit would stop it too.
  (ulimit -f 0 && exec env --ignore-signal=XFSZ "$@") 2>&1 >"$work/out" </dev/null |
    cat >"$work/err"
  status=${PIPESTATUS[0]}
  expect_failure "a file size limit of 0, SIGXFSZ ignored"
  ;;
real_memory_limits)
  # Runs the program under real address-space limits (ulimit -v, in KiB) up to the smallest one
  # at which it prints the report. Under the tightest limits the process cannot even start: the
  # loader or the C library's start-up fails before any of the program's code runs. A little
  # higher, appending a word runs out of memory, at times with too little left for the runtime to
  # create the exception. Every run that starts must end with the report or as abnormal
  # termination (--status and --stderr), never in an abort.
  run_limited() { # KIB: runs the program under that limit and sets status
    # The braces take the shell's own report of a process that a signal ended.
    { (ulimit -v "$1" && exec "${program[@]}") >"$work/out" 2>"$work/err" </dev/null; } 2>/dev/null
    status=$?
  }
  program=("$@")
  # The smallest limit that lets the report out, by bisection.
  low=0 high=$((4 * 1024 * 1024))
  run_limited "$high"
  [[ $status == 0 ]] || fail "no report even under $high KiB"
  while ((high - low > 4)); do
    middle=$(((low + high) / 2))
    run_limited "$middle"
    if [[ $status == 0 ]]; then high=$middle; else low=$middle; fi
  done
  # Then every page of the 1 MiB below it, and a little above. Runs may fail to start only
  # under limits below every run that started.
  started="" abnormal_runs=0
  for ((limit = high > 1024 ? high - 1024 : 4; limit <= high + 64; limit += 4)); do
    run_limited "$limit"
    label="under $limit KiB"
    case $status in
    0) expect_report "$label" ;;
    "$expected_status")
      expect_failure_before_report "$label"
      abnormal_runs=$((abnormal_runs + 1))
      ;;
    134) fail "$label: aborted: $(head -c 200 "$work/err")" ;;
    *)
      expect_empty "$work/out" "$label: standard output"
      [[ -z $started ]] || fail "$label: status $status, though runs started under $started KiB"
      ;;
    esac
    [[ -n $started ]] || { [[ $status == 0 || $status == "$expected_status" ]] && started=$limit; }
  done
  echo "the report from $high KiB on; $abnormal_runs abnormal terminations below that"
  if [[ $require_abnormal_termination == yes ]] && ((abnormal_runs == 0)); then
    fail "no limit ended the run as abnormal termination"
  fi
  ;;
allocation_failures)
  # Fails the 1st allocation of a run, then the 2nd, and so on until a run completes. Every
  # failed run must end abnormally (--status and --stderr) having written no report and leaked
  # nothing.
  failing=1
  while :; do
    WORD_SORT_FAIL_ALLOCATION=$failing "$@" >"$work/out" 2>"$work/err" </dev/null
    status=$?
    [[ $status == 0 ]] && break
    label="allocation $failing failed"
    expect_failure_before_report "$label"
    failing=$((failing + 1))
    if ((failing > 100)); then
      fail "still failing after 100 allocations"
      break
    fi
  done
  expect_report "with no failed allocation"
  # Failing the allocation after the last one a run makes hits nothing.
  [[ $failing == $((expected_allocations + 1)) ]] ||
    fail "the first run to complete failed allocation $failing, expected $((expected_allocations + 1))"
  ;;
*)
  echo "unknown case: $case_name" >&2
  exit 2
  ;;
esac

if ((failures > 0)); then
  echo "$case_name: $failures check(s) failed" >&2
  exit 1
fi
echo "$case_name: ok"
