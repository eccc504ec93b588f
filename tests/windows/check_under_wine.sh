#!/usr/bin/env bash
# Runs korvane-check.exe under Wine from inside the check bundle, on the checks
# the patterns name, as the Windows CI job runs it: passes when every check
# the bundle lists for those patterns (korvane-check.exe --list) passes.
# usage: check_under_wine.sh PREFIX BUNDLE PATTERN...
set -u
prefix=$1 bundle=$2
shift 2
. "$(dirname "$0")/wine_env.sh" "$prefix"
cd "$bundle" || exit 1
count=$(wine korvane-check.exe --list "$@" </dev/null | tr -d '\r' | grep -c .)
[ "$count" -gt 0 ] || { echo "korvane-check.exe --list $*: the bundle lists no such check" >&2; exit 1; }
output=$(mktemp)
trap 'rm -f "$output"' EXIT
korvane_check "$output" "$@"
status=$?
cat "$output"
[ "$status" -eq 0 ] || {
  echo "korvane-check.exe $*: exit status $status. The bundle is built from the current sources" \
       "(cmake --build --preset linux); a change you meant? bash scripts/update-expected.sh rewrites" \
       "the expected files, review them with git diff" >&2
  exit 1
}
summary=$(tail -n 1 "$output")
[ "$summary" = "$count passed, 0 failed" ] || {
  echo "korvane-check.exe $*: '$summary', expected '$count passed, 0 failed' for the $count checks it lists" >&2
  exit 1
}
