#!/usr/bin/env bash
# Runs korvane-check.exe under Wine from inside the check bundle, on the checks
# the patterns name, as the Windows CI job runs it: passes when every one of
# them passes and there are as many as the source tree has fixtures for (a
# bundle left from an older build has fewer).
# usage: check_under_wine.sh PREFIX BUNDLE COUNT PATTERN...
set -u
prefix=$1 bundle=$2 count=$3
shift 3
. "$(dirname "$0")/wine_env.sh" "$prefix"
cd "$bundle" || exit 1
output=$(mktemp)
trap 'rm -f "$output"' EXIT
wine korvane-check.exe "$@" </dev/null | tr -d '\r' | tee "$output"
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || {
  echo "korvane-check.exe $*: exit status $status. The bundle is built from the current sources" \
       "(cmake --build --preset linux); a change you meant? bash scripts/update-expected.sh rewrites" \
       "the expected files, review them with git diff" >&2
  exit 1
}
summary=$(tail -n 1 "$output")
[ "$summary" = "$count passed, 0 failed" ] || {
  echo "korvane-check.exe $*: '$summary', expected '$count passed, 0 failed':" \
       "cmake --build --preset linux rebuilds the Windows build and its bundle from these sources" >&2
  exit 1
}
