#!/usr/bin/env bash
# Measures the key file reader's peak memory on a 1 GiB key file of one line
# (made here, in a temporary folder, and removed afterwards) against a file of
# a few bytes. The reader streams, so both should peak alike.
# usage: scripts/key_file_memory.sh [KORVANE_SIM]
set -euo pipefail
cd "$(dirname "$0")/.."
sim=${1:-build/linux/bin/korvane-sim}
[ -x "$sim" ] || { echo "no $sim: build first (bash scripts/demo.sh)" >&2; exit 2; }
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'Clutch=16' >"$work/small.ini"
# One line: 1 GiB of "x", then the name, so the binding comes from the line's end.
{ head -c $((1 << 30)) /dev/zero | tr '\0' x; printf 'Clutch=16'; } >"$work/huge.ini"

peak() { /usr/bin/time -f '%M' "$sim" keys "$1" 2>&1 >"$work/out" | tail -n 1; }
small=$(peak "$work/small.ini")
huge=$(peak "$work/huge.ini")
grep -qx 'Clutch=16' "$work/out" || { echo "the 1 GiB line did not bind Clutch=16" >&2; exit 1; }
echo "peak memory: $small KiB for a 9-byte key file, $huge KiB for a 1 GiB one-line key file"
