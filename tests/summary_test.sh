#!/usr/bin/env bash
# run --summary: the timeline of the demo drive is the expected one, and the
# trace on standard output is byte for byte the one without --summary;
# --summary-only prints the same timeline alone, on standard output.
# usage: summary_test.sh KORVANE_SIM PLUGIN SOURCE_DIR
set -u
sim=$1 plugin=$2 source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
demo=$source/sim/demo

"$sim" run "$demo/drive.scenario" --dir "$demo" --plugin "$plugin" >"$work/plain" 2>"$work/plain.err" ||
  { echo "FAIL: the demo drive did not run" >&2; cat "$work/plain.err" >&2; exit 1; }
"$sim" run "$demo/drive.scenario" --dir "$demo" --plugin "$plugin" --summary >"$work/trace" 2>"$work/summary" ||
  { echo "FAIL: the demo drive did not run with --summary" >&2; cat "$work/summary" >&2; exit 1; }

"$sim" run "$demo/drive.scenario" --dir "$demo" --plugin "$plugin" --summary-only >"$work/only" 2>"$work/only.err" ||
  { echo "FAIL: the demo drive did not run with --summary-only" >&2; cat "$work/only.err" >&2; exit 1; }

# The sanitizer build's runtime warns once about the fiber's context switch;
# that line is the tool's, not the simulator's.
for stream in "$work/plain.err" "$work/summary" "$work/only.err"; do
  grep -v "ASan doesn't fully support makecontext/swapcontext" "$stream" >"$stream.kept" || true
  mv "$stream.kept" "$stream"
done

# same EXPECTED ACTUAL WHAT: fails, showing the difference, unless alike.
same() {
  cmp -s "$1" "$2" && return
  echo "FAIL: $3:" >&2
  diff -u "$1" "$2" | head -n 20 >&2
  failures=$((failures + 1))
}
# empty FILE WHAT: fails unless FILE is empty.
empty() {
  [ -s "$1" ] || return 0
  echo "FAIL: $2" >&2
  failures=$((failures + 1))
}

expected=$source/tests/summary/demo_drive.summary
if [ "${KORVANE_UPDATE_EXPECTED:-}" = 1 ]; then
  bash "$(dirname "$0")/rewrite_expected.sh" "$expected" "$work/summary" || failures=$((failures + 1))
elif [ ! -f "$expected" ]; then
  echo "FAIL: no $expected: bash scripts/update-expected.sh writes it from the current build" >&2
  failures=$((failures + 1))
fi
same "$work/plain" "$work/trace" "--summary changed the trace on standard output"
empty "$work/plain.err" "without --summary, standard error was not empty"
same "$expected" "$work/summary" \
  "the demo drive's summary differs (a change you meant? bash scripts/update-expected.sh rewrites it)"
same "$work/summary" "$work/only" "--summary-only did not print the --summary timeline alone on standard output"
empty "$work/only.err" "--summary-only wrote to standard error"

[ "$failures" -eq 0 ] && echo "summary: all checks passed"
exit $((failures > 0))
