#!/usr/bin/env bash
# korvane-check.exe must catch a wrong expected output and name its check. On
# a copy of the check bundle, run with no arguments as the Windows CI job runs
# it: the first drive's expected trace is made fresh (what the Windows
# simulator gives now), the whole run taken as it is, then one line of that
# trace altered: that drive alone turns from ok to FAIL, naming the line, and
# every other check and the summary move accordingly. So it passes whatever
# the committed expected files say; those are the other Wine tests' business.
# usage: check_rejects_broken_trace.sh PREFIX BUNDLE WORK_DIR
set -u
prefix=$1 bundle=$2 work=$(realpath -m "$3")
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
trace=drives/$drive/expected.trace
wine korvane-sim.exe run "drives\\$drive\\scenario" --dir "drives\\$drive" --plugin 'plugin\Korvane.asi' \
  </dev/null >"$trace" || { echo "korvane-sim.exe could not run drives\\$drive" >&2; exit 1; }
[ "$(wc -l <"$trace")" -ge 3 ] || { echo "drives\\$drive gives under 3 lines of trace" >&2; exit 1; }

# run NAME: the whole run into $work/NAME, its exit status into $work/NAME.status
run() {
  korvane_check "$work/$1"
  echo "$?" >"$work/$1.status"
}
run before
grep -qx "ok drive\\.$drive" "$work/before" || { cat "$work/before"; echo "drive.$drive fails on its fresh trace" >&2; exit 1; }
sed -i '3s/$/ (altered)/' "$trace"
run after
sed 's/^/  /' "$work/after" # indented: its FAIL line is the one this test expects

read -r passed failed < <(sed -n 's/^\([0-9]*\) passed, \([0-9]*\) failed$/\1 \2/p' "$work/before")
[ -n "${passed:-}" ] || { echo "the run before the change gave no summary line" >&2; exit 1; }
[ "$(cat "$work/after.status")" -eq 1 ] || fail "exit status $(cat "$work/after.status"), expected 1"
grep -qx "FAIL drive\\.$drive: output differs from drives\\\\$drive\\\\expected.trace: line 3 is .*" \
  "$work/after" || fail "no 'FAIL drive.$drive: ...' line naming the altered line 3"
# Every other line as before: the checks' verdicts and their order.
diff <(grep -v -e "^ok drive\\.$drive\$" -e "^FAIL drive\\.$drive:" -e ' passed, ' "$work/before") \
     <(grep -v -e "^ok drive\\.$drive\$" -e "^FAIL drive\\.$drive:" -e ' passed, ' "$work/after") >&2 ||
  fail "checks other than drive.$drive changed their verdict"
[ "$(tail -n 1 "$work/after")" = "$((passed - 1)) passed, $((failed + 1)) failed" ] ||
  fail "the last line is not '$((passed - 1)) passed, $((failed + 1)) failed'"

[ "$failures" -eq 0 ] || exit 1
echo "an altered expected trace fails drive.$drive, and only it"
