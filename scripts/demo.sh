#!/usr/bin/env bash
# Builds everything, then drives the plugin through the demo scenario in the
# simulator and prints what the plugin asked of the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset linux >/dev/null
cmake --build --preset linux
# The Windows plugin too: build/windows/bin/Korvane.asi.
cmake --preset windows >/dev/null
cmake --build --preset windows
build/linux/bin/korvane-sim run sim/demo/drive.scenario --dir sim/demo
