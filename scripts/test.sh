#!/usr/bin/env bash
# Builds everything and runs the whole test suite: the Linux suite (the
# Windows build under Wine and the release zip among it), the same suite
# under AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzz target
# for a minute. The three do not depend on each other, so they run side by
# side on shares of the machine's cores (nproc); each one's output goes to
# build/logs/STAGE.log, a line of progress shows now and then, and the end
# of each is shown when all are done: for a failed test, its own last lines.
# To give the suite fewer cores: taskset -c 0-2 bash scripts/test.sh (nproc
# follows the affinity).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh tests
mkdir -p build/logs
started=$SECONDS

# The shares: the three fuzz targets side by side on any machine, each for
# its minute of wall time, so that fuzzing is never the critical path; the
# Linux suite, the longest, three fifths of the rest (at least two cores'
# worth) and the sanitizer suite two fifths; at least two each, since many
# tests wait more than they compute (Wine, locks, editors). The presets' own
# job counts stay for a person who runs one suite by hand.
cores=$(nproc)
fuzz_jobs=3
rest=$((cores - fuzz_jobs))
[ "$rest" -ge 2 ] || rest=2
linux_jobs=$(((rest * 3 + 4) / 5))
[ "$linux_jobs" -ge 2 ] || linux_jobs=2
asan_jobs=$((rest - linux_jobs))
[ "$asan_jobs" -ge 2 ] || asan_jobs=2

# stage NAME JOBS: configures, builds and tests one preset, with its output
# in its log, and says how it ended as it ends.
stage() {
  local name=$1 jobs=$2 log=build/logs/$1.log begun=$SECONDS
  if {
    cmake --preset "$name" &&
      CMAKE_BUILD_PARALLEL_LEVEL=$jobs cmake --build --preset "$name" &&
      ctest --preset "$name" -j "$jobs" --output-junit "$PWD/build/logs/$name.junit.xml"
  } >"$log" 2>&1; then
    echo "$name: passed in $((SECONDS - begun)) s"
  else
    echo "$name: FAILED after $((SECONDS - begun)) s (log: $log)"
    return 1
  fi
}

echo "Running the Linux suite, the sanitizer suite and the fuzz targets side by side on $cores cores" \
  "($linux_jobs, $asan_jobs and $fuzz_jobs); logs in build/logs/"
trap 'kill 0' INT TERM
rm -f build/logs/*.junit.xml
declare -A pid
for entry in linux:$linux_jobs asan-ubsan:$asan_jobs fuzz:$fuzz_jobs; do
  name=${entry%%:*}
  stage "$name" "${entry#*:}" &
  pid[$name]=$!
done

# Progress every 30 s: where each stage is, from the last line of its log
# that says (ctest's "N/M Test" lines; else building).
progress() {
  # (sleep's output is not the terminal's, so that none outlives the suite
  # holding it open)
  while sleep 30 >/dev/null 2>&1; do
    local line="after $((SECONDS - started)) s:" name count
    for name in linux asan-ubsan fuzz; do
      count=$(grep -o '^ *[0-9]*/[0-9]* Test' "build/logs/$name.log" 2>/dev/null | tail -n 1 | tr -d ' ' || true)
      if [ -n "$count" ]; then line+=" $name ${count%Test} tests;"; else line+=" $name building;"; fi
    done
    echo "${line%;}"
  done
}
progress &
progress_pid=$!

failed=()
for name in linux asan-ubsan fuzz; do
  wait "${pid[$name]}" || failed+=("$name")
done
kill "$progress_pid" 2>/dev/null
wait "$progress_pid" 2>/dev/null || true

# Each stage's closing lines. For a failed stage, each failed test's own
# last lines (its difference, its hint) and the names; for a stage that
# failed before its tests ran (a build error), the log's last lines.
for name in linux asan-ubsan fuzz; do
  echo
  echo "== $name (build/logs/$name.log)"
  if [[ " ${failed[*]} " == *" $name "* ]]; then
    if [ -s "build/logs/$name.junit.xml" ]; then
      python3 scripts/failed_tests.py "build/logs/$name.junit.xml" 15
      sed -n '/tests passed, /,$p' "build/logs/$name.log"
    else
      tail -n 60 "build/logs/$name.log"
    fi
  else
    grep -E '% tests passed|^Total Test time' "build/logs/$name.log"
  fi
done
echo
echo "The whole suite took $((SECONDS - started)) s."
[ ${#failed[@]} -eq 0 ] || { echo "Failed: ${failed[*]}"; exit 1; }
