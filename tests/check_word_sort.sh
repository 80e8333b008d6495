#!/usr/bin/env bash
# Runs the word_sort program as a user would and checks its bytes on standard output and
# standard error and its exit status.
#
# usage: check_word_sort.sh CASE EXPECTED_REPORT EXPECTED_STDERR -- COMMAND...
#   CASE             which run to check (see the case statement below)
#   EXPECTED_REPORT  file holding the exact report bytes
#   EXPECTED_STDERR  printf format of what standard error must hold, where the case has one
#   COMMAND...       how to start the program (an emulator may come first)
set -u

case_name=$1 expected_report=$2 expected_stderr=$3
shift 3
[[ ${1-} == -- ]] && shift
[[ $# -gt 0 ]] || { echo "usage: $0 CASE EXPECTED_REPORT EXPECTED_STDERR -- COMMAND..." >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect_run STATUS STDOUT_FILE STDERR_FILE LABEL: compares what the last run left behind.
expect_status() {
  [[ $1 == "$2" ]] || fail "$3: exit status $1, expected $2"
}
expect_bytes() {
  cmp -s "$1" "$2" || {
    fail "$3: bytes differ from $2"
    od -c "$1" | head -20 >&2
  }
}
expect_empty() {
  [[ ! -s $1 ]] || { fail "$2: expected nothing, got:"; od -c "$1" | head -10 >&2; }
}
expect_stderr() {
  printf "$expected_stderr" >"$work/expected_stderr"
  expect_bytes "$1" "$work/expected_stderr" "$2 (standard error)"
}

case $case_name in
report_to_file)
  "$@" >"$work/out" 2>"$work/err" </dev/null
  expect_status $? 0 "stdout to a file"
  expect_bytes "$work/out" "$expected_report" "stdout to a file"
  expect_empty "$work/err" "stderr"
  ;;
report_to_pipe)
  "$@" 2>"$work/err" </dev/null | cat >"$work/out"
  expect_status "${PIPESTATUS[0]}" 0 "stdout to a pipe"
  expect_bytes "$work/out" "$expected_report" "stdout to a pipe"
  expect_empty "$work/err" "stderr"
  ;;
ignores_arguments_environment_and_input)
  head -c 100000 /dev/urandom >"$work/input"
  run() {
    local label=$1
    shift
    "$@" >"$work/out" 2>"$work/err"
    expect_status $? 0 "$label"
    expect_bytes "$work/out" "$expected_report" "$label"
    expect_empty "$work/err" "$label: stderr"
  }
  run "arguments" "$@" --help -r "two words" '' "$expected_report" </dev/null
  run "other locales" env LC_ALL=tr_TR.UTF-8 LANG=de_DE.ISO-8859-1 LC_CTYPE=tr_TR.UTF-8 \
    "$@" </dev/null
  run "standard input closed" "$@" <&-
  run "standard input full of data" "$@" <"$work/input"
  ;;
write_error_full_device)
  "$@" >/dev/full 2>"$work/err" </dev/null
  expect_status $? 1 "stdout to /dev/full"
  expect_stderr "$work/err" "stdout to /dev/full"
  ;;
write_error_closed_stdout)
  "$@" >&- 2>"$work/err" </dev/null
  expect_status $? 1 "stdout closed"
  expect_stderr "$work/err" "stdout closed"
  ;;
allocation_failures)
  # Fails the 1st allocation of a run, then the 2nd, and so on until a run completes. Every
  # failed run must end abnormally having written no report and leaked nothing.
  printf '\r\nAbnormal program termination\r\n' >"$work/abnormal"
  failing=1
  while :; do
    WORD_SORT_FAIL_ALLOCATION=$failing "$@" >"$work/out" 2>"$work/err" </dev/null
    status=$?
    [[ $status == 0 ]] && break
    label="allocation $failing failed"
    expect_status $status 3 "$label"
    expect_empty "$work/out" "$label: stdout"
    expect_bytes "$work/err" "$work/abnormal" "$label: stderr"
    failing=$((failing + 1))
    if ((failing > 100)); then
      fail "still failing after 100 allocations"
      break
    fi
  done
  expect_bytes "$work/out" "$expected_report" "run with no failed allocation"
  expect_empty "$work/err" "run with no failed allocation: stderr"
  # One allocation per built-in word and none anywhere else: failing the 10th hits nothing.
  [[ $failing == 10 ]] || fail "the first run to complete failed allocation $failing, expected 10"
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
