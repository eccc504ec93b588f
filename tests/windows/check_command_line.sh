#!/usr/bin/env bash
# korvane-check.exe's command line under Wine: a bad option, a name that no
# check has, and a runner away from its bundle each end with exit status 2
# and a message that says so; --list names the checks a pattern selects.
# usage: check_command_line.sh PREFIX BUNDLE WORK_DIR
set -u
prefix=$1 bundle=$2 work=$(realpath -m "$3")
. "$(dirname "$0")/wine_env.sh" "$prefix"
failures=0
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }
rm -rf "$work"
mkdir -p "$work/alone"
cp "$bundle/korvane-check.exe" "$work/alone/" || exit 1

# case NAME EXPECTED_STATUS STDERR_TEXT -- PROGRAM ARG...
case_of() {
  local name=$1 expected=$2 text=$3
  shift 4
  wine "$@" </dev/null >"$work/out" 2>"$work/err"
  local got=$?
  [ "$got" -eq "$expected" ] || fail "$name: exit status $got, expected $expected"
  [ -z "$text" ] || grep -qF -- "$text" "$work/err" || {
    fail "$name: standard error lacks '$text':"
    cat "$work/err" >&2
  }
}
case_of "an unknown option" 2 "unknown option '--fast'" -- "$bundle/korvane-check.exe" --fast
case_of "a name no check has" 2 "no check is named 'drive.nowhere'" -- \
  "$bundle/korvane-check.exe" dll_main drive.nowhere
case_of "away from its bundle" 2 "is not a check bundle: it has no drives folder" -- \
  "$work/alone/korvane-check.exe"
case_of "a list" 0 "" -- "$bundle/korvane-check.exe" --list 'korvane_*' dll_main
listed=$(tr -d '\r' <"$work/out" | tr '\n' ' ')
[ "$listed" = "dll_main korvane_keys.worked_example korvane_keys.version korvane_sim.version " ] ||
  fail "--list 'korvane_*' dll_main names '$listed'"

[ "$failures" -eq 0 ] || exit 1
echo "korvane-check.exe: its command line errors and --list"
