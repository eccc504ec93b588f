#!/usr/bin/env bash
# Measures the peak memory of run --summary-only and --summary on a drive
# that never folds (clutch and second gear held: every other frame waits), at
# FRAMES frames and at a tenth of them, written once as one line with repeat=
# and once as a line a frame. The scenario is read a line at a time and the
# summary streams (--summary-only) or spools to a temporary file (--summary),
# so all should peak alike.
# usage: scripts/summary_memory.sh [FRAMES] [KORVANE_SIM]   (FRAMES: 1000000)
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-1000000}
sim=${2:-build/linux/bin/korvane-sim}
[ -x "$sim" ] || { echo "no $sim: build first (cmake --workflow --preset linux, or bash scripts/test.sh)" >&2; exit 2; }
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
repeated() { printf 'frame in_vehicle=1 vehicle=7 speed=20\nframe keys=16,50 repeat=%s\n' "$1" >"$work/drive"; }
lines() {
  { echo 'frame in_vehicle=1 vehicle=7 speed=20'; seq "$1" | sed 's/.*/frame keys=16,50/'; } >"$work/drive"
}
peak() { /usr/bin/time -o "$work/time" -f '%M' "$sim" run "$work/drive" --dir sim/demo "$@" >/dev/null 2>&1; cat "$work/time"; }
for count in $((frames / 10)) "$frames"; do
  for form in repeated lines; do
    "$form" "$count"
    echo "$((count + 1)) frames ($form): --summary-only $(peak --summary-only) KiB, --summary $(peak --summary) KiB at peak"
  done
done
