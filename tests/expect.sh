#!/usr/bin/env bash
# expect.sh EXPECTED_STDOUT EXPECTED_STATUS -- COMMAND [ARG...]
# Runs COMMAND and fails unless its standard output is byte for byte the
# expected file and it exits with the expected status. With
# KORVANE_UPDATE_EXPECTED=1 (scripts/update-expected.sh) it writes the output
# to the expected file instead, as long as the exit status is the expected one
# (rewrite_expected.sh: whole or not at all).
set -u
expected=$1 status=$2
shift 3
actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
"$@" >"$actual"
got=$?
if [ "$got" -ne "$status" ]; then
  echo "exit status $got, expected $status: $*" >&2
  exit 1
fi
if [ "${KORVANE_UPDATE_EXPECTED:-}" = 1 ]; then
  bash "$(dirname "$0")/rewrite_expected.sh" "$expected" "$actual"
  exit
fi
if [ ! -e "$expected" ]; then
  echo "no $expected: bash scripts/update-expected.sh writes it from the current build" >&2
  exit 1
fi
if ! cmp -s "$expected" "$actual"; then
  echo "output differs from $expected:" >&2
  diff -u "$expected" "$actual" | head -n 60 >&2
  echo "a change you meant? bash scripts/update-expected.sh rewrites the expected files; review them with git diff" >&2
  exit 1
fi
