#!/usr/bin/env bash
# Builds the plugin and the simulator, then drives the plugin through the demo
# scenario and prints the story of the drive. What the install and the build
# print goes to build/demo.log (its last lines shown if they fail); the exact
# trace of every call the plugin made goes to build/demo/demo.trace.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p build
log=build/demo.log
: >"$log"
started=$SECONDS

# building: the one line of progress; on a terminal it counts the build's steps.
building() {
  printf 'Building the plugin and the simulator (log: %s)...' "$log"
  local counted=
  [ -t 1 ] && counted=yes
  {
    bash scripts/setup.sh demo &&
      cmake --preset demo &&
      cmake --build --preset demo
  } 2>&1 | while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    if [ -n "$counted" ] && [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
      printf '\rBuilding the plugin and the simulator (log: %s)... %s/%s' "$log" \
        "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
    fi
  done
  return "${PIPESTATUS[0]}"
}
if ! building; then
  echo " failed. The last lines of $log:"
  tail -n 25 "$log"
  exit 1
fi
echo " done in $((SECONDS - started)) s."
echo

trace=build/demo/demo.trace
echo "The demo drive (sim/demo/drive.scenario), one line per frame that shows something new:"
build/demo/bin/korvane-sim run sim/demo/drive.scenario --dir sim/demo --summary 2>&1 >"$trace"
echo "Every call the plugin made, in order: $trace"
