#!/usr/bin/env bash
# Builds everything and runs the whole test suite: the Linux suite (the
# Windows build under Wine and the release zip among it), the same suite
# under AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzz target
# for a minute. The three do not depend on each other, so they run side by
# side on shares of the machine's cores (nproc); each one's output goes to
# build/logs/STAGE.log, and the end of each is shown when all are done.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh tests
mkdir -p build/logs
started=$SECONDS

# The shares: the fuzz targets one core each (three, on a machine of eight
# or more), the Linux suite, the longest, three fifths of the rest and the
# sanitizer suite two fifths; at least one each. The presets' own job counts
# stay for a person who runs one suite by hand.
cores=$(nproc)
fuzz_jobs=$((cores >= 8 ? 3 : 1))
rest=$((cores - fuzz_jobs))
linux_jobs=$(((rest * 3 + 4) / 5))
[ "$linux_jobs" -ge 1 ] || linux_jobs=1
asan_jobs=$((rest - linux_jobs))
[ "$asan_jobs" -ge 1 ] || asan_jobs=1

# stage NAME JOBS: configures, builds and tests one preset, with its output
# in its log, and says how it ended as it ends.
stage() {
  local name=$1 jobs=$2 log=build/logs/$1.log begun=$SECONDS
  if {
    cmake --preset "$name" &&
      CMAKE_BUILD_PARALLEL_LEVEL=$jobs cmake --build --preset "$name" &&
      ctest --preset "$name" -j "$jobs"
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
declare -A pid
for entry in linux:$linux_jobs asan-ubsan:$asan_jobs fuzz:$fuzz_jobs; do
  name=${entry%%:*}
  stage "$name" "${entry#*:}" &
  pid[$name]=$!
done

failed=()
for name in linux asan-ubsan fuzz; do
  wait "${pid[$name]}" || failed+=("$name")
done

# Each stage's closing lines; for a failed stage, its last lines, which name
# what failed.
for name in linux asan-ubsan fuzz; do
  echo
  echo "== $name (build/logs/$name.log)"
  if [[ " ${failed[*]} " == *" $name "* ]]; then
    tail -n 60 "build/logs/$name.log"
  else
    grep -E '% tests passed|^Total Test time' "build/logs/$name.log"
  fi
done
echo
echo "The whole suite took $((SECONDS - started)) s."
[ ${#failed[@]} -eq 0 ] || { echo "Failed: ${failed[*]}"; exit 1; }
