#!/usr/bin/env bash
# Runs one Windows program under Wine on the test suite's prefix.
# usage: wine.sh PREFIX PROGRAM [ARG...]
set -eu
. "$(dirname "$0")/wine_env.sh" "$1"
shift
exec wine "$@"
