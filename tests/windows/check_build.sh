#!/usr/bin/env bash
# The Wine tests need the Windows build: say how to make it when it is missing.
# usage: check_build.sh WINDOWS_BIN FILE...
set -u
bin=$1
shift
missing=0
for file in "$@"; do
  [ -f "$bin/$file" ] && continue
  echo "missing $bin/$file: cmake --build --preset linux builds the Windows build too" >&2
  missing=1
done
exit $missing
