#!/usr/bin/env bash
# Prints the instructions the plugin module itself executes per pass over the
# long drive in bench/long_drive, counted by callgrind: the module's own
# instructions (the host's answers and the simulator excluded) over the whole
# run, the first pass's key file read included, divided by the passes (each
# ends with scriptWait 0). Deterministic for one build of the module.
# usage: pass_instructions.sh KORVANE_SIM PLUGIN_MODULE [DRIVE_DIR]
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: pass_instructions.sh KORVANE_SIM PLUGIN_MODULE [DRIVE_DIR]" >&2; exit 2; }
sim=$1 plugin=$2
drive=${3:-$(cd "$(dirname "$0")/.." && pwd)/bench/long_drive}
command -v valgrind >/dev/null || { echo "needs valgrind (bash scripts/setup.sh installs it)" >&2; exit 1; }
[ -f "$drive/scenario" ] || { echo "no scenario in $drive" >&2; exit 1; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT

passes=$("$sim" run "$drive/scenario" --dir "$drive" --plugin "$plugin" | grep -c '^scriptWait 0$' || true)
[ "$passes" -gt 0 ] || { echo "the drive in $drive ran no pass of $plugin" >&2; exit 1; }
valgrind --tool=callgrind --callgrind-out-file="$out" \
  "$sim" run "$drive/scenario" --dir "$drive" --plugin "$plugin" >/dev/null 2>"$out.log" ||
  { cat "$out.log" >&2; rm -f "$out.log"; echo "callgrind failed on the long drive" >&2; exit 1; }
rm -f "$out.log"
instructions=$(awk -v module="$(basename "$plugin")" -f "$(dirname "$0")/callgrind_object_cost.awk" "$out")
awk -v i="$instructions" -v p="$passes" -v m="$(basename "$plugin")" \
  'BEGIN { printf "%s: %.0f instructions per pass (%d instructions, %d passes)\n", m, i / p, i, p }'
