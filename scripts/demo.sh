#!/usr/bin/env bash
# Builds everything, then drives the plugin through the demo scenario in the
# simulator and prints the story of the drive; the exact trace of every call
# the plugin made goes to build/linux/demo.trace.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset linux >/dev/null
# The Windows plugin too, as a step of the Linux build: build/windows/bin/Korvane.asi.
cmake --build --preset linux
trace=build/linux/demo.trace
echo "The demo drive (sim/demo/drive.scenario), one line per frame that shows something new:"
build/linux/bin/korvane-sim run sim/demo/drive.scenario --dir sim/demo --summary 2>&1 >"$trace"
echo "Every call the plugin made, in order: $trace"
