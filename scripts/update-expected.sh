#!/usr/bin/env bash
# Regenerates the committed expected outputs from a fresh linux build, so that
# a change of behaviour is one command and a diff to review, never hand edits.
# usage: bash scripts/update-expected.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset linux >/dev/null
cmake --build --preset linux --target korvane korvane-sim

# The demo drive's picture, shown in the README (the test plot.demo_drive holds it).
build/linux/bin/korvane-sim run sim/demo/drive.scenario --dir sim/demo --plot docs/demo-drive.svg >/dev/null

git diff --stat
