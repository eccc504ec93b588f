#!/usr/bin/env bash
# Runs a test's command once the programs it needs are there, else fails
# naming the Debian package to install, never with a missing command deep in
# the test's output.
# usage: needs.sh PROGRAM:PACKAGE... -- COMMAND...
set -u
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  command -v "${1%%:*}" >/dev/null || {
    echo "${1%%:*} is missing: install the Debian package ${1#*:} (bash scripts/setup.sh does)" >&2
    exit 1
  }
  shift
done
[ $# -gt 1 ] || { echo "usage: needs.sh PROGRAM:PACKAGE... -- COMMAND..." >&2; exit 2; }
shift
exec "$@"
