#!/usr/bin/env bash
# korvane-check.exe must catch a wrong expected output and name its check: a
# copy of the check bundle with one line of the first drive's expected trace
# altered fails that drive alone, and every other check still passes. Run
# with no arguments, as the Windows CI job runs it, so the whole run shows
# too: all TOTAL checks (the Wine tests' checks together) and its summary.
# usage: check_rejects_broken_trace.sh PREFIX BUNDLE TOTAL WORK_DIR
set -u
prefix=$1 bundle=$2 total=$3 work=$(realpath -m "$4")
. "$(dirname "$0")/wine_env.sh" "$prefix"
failures=0
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }

rm -rf "$work"
mkdir -p "$work"
cp -r "$bundle" "$work/bundle" || exit 1
cd "$work/bundle" || exit 1
drive=$(cd drives && ls -d -- */ | head -n 1)
drive=${drive%/}
[ -n "$drive" ] || { echo "no drive in the bundle $bundle" >&2; exit 1; }
sed -i '3s/$/ (altered)/' "drives/$drive/expected.trace"

listed=$(wine korvane-check.exe --list </dev/null | tr -d '\r' | wc -l)
[ "$listed" -eq "$total" ] ||
  fail "the bundle has $listed checks, the Wine tests run $total: a check no Wine test runs?"

wine korvane-check.exe </dev/null | tr -d '\r' >"$work/output"
status=${PIPESTATUS[0]}
cat "$work/output"
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
grep -qx "FAIL drive\\.$drive: output differs from drives\\\\$drive\\\\expected.trace: line 3 is .*" \
  "$work/output" || fail "no 'FAIL drive.$drive: ...' line naming the altered line 3"
others=$(grep -c '^FAIL ' "$work/output")
[ "$others" -eq 1 ] || fail "$others checks failed, expected drive.$drive alone"
[ "$(grep -c '^ok ' "$work/output")" -eq $((total - 1)) ] || fail "not $((total - 1)) 'ok' lines"
[ "$(tail -n 1 "$work/output")" = "$((total - 1)) passed, 1 failed" ] ||
  fail "the last line is not '$((total - 1)) passed, 1 failed'"

[ "$failures" -eq 0 ] || exit 1
echo "an altered expected trace fails drive.$drive, and only it"
