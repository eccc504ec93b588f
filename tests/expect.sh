#!/usr/bin/env bash
# expect.sh EXPECTED_STDOUT EXPECTED_STATUS -- COMMAND [ARG...]
# Runs COMMAND and fails unless its standard output is byte for byte the
# expected file and it exits with the expected status.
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
if ! cmp -s "$expected" "$actual"; then
  echo "output differs from $expected:" >&2
  diff -u "$expected" "$actual" | head -n 60 >&2
  exit 1
fi
