#!/usr/bin/env bash
# korvane-sim destroys nothing and reports every failure: each output that
# cannot be written exits 1 with the system's reason; the picture replaces its
# file only once whole and after a run that succeeded, and never an input of
# the run; bytes from a scenario or a name reach the terminal escaped; and an
# expected file is rewritten whole or not at all.
# usage: sim_output_test.sh KORVANE_SIM PLUGIN SOURCE_DIR
set -u
sim=$(realpath "$1") plugin=$(realpath "$2") source=$3
. "$(dirname "$0")/cli_check.sh"
demo=$source/sim/demo
cp "$demo/drive.scenario" "$work/drive.scenario"
cp "$demo/Korvaneconfig.ini" "$work/Korvaneconfig.ini"
run() { "$sim" run "$work/drive.scenario" --dir "$work" --plugin "$plugin" "$@"; }

# Every output to a full disk: status 1 and the system's reason.
if [ -w /dev/full ]; then
  while IFS='|' read -r name pattern command; do
    # shellcheck disable=SC2086 # the command's words are split on purpose
    set -- $command
    check "full disk: $name" 1 "$pattern" -- bash -c '"$@" >/dev/full' - "${@/#SIM/$sim}"
  done <<CASES
trace|^korvane-sim: cannot write the trace to standard output: No space left on device$|SIM run $work/drive.scenario --dir $work --plugin $plugin
summary only|^korvane-sim: cannot write the summary to standard output: No space left on device$|SIM run $work/drive.scenario --dir $work --plugin $plugin --summary-only
keys|^korvane-sim: cannot write standard output: No space left on device$|SIM keys $work/Korvaneconfig.ini
the doctor's report|^korvane-sim: cannot write standard output: No space left on device$|SIM keys --explain $work/Korvaneconfig.ini
help|^korvane-sim: cannot write standard output: No space left on device$|SIM help
CASES
  run --summary >/dev/null 2>/dev/full
  [ $? -eq 1 ] || fail "full disk: the summary to standard error: exit status not 1"
  echo old >"$work/kept.svg"
  run --plot "$work/kept.svg" >/dev/full 2>/dev/null
  [ "$(cat "$work/kept.svg")" = old ] || fail "full disk: the picture was replaced after the trace failed"
else
  echo "no /dev/full here: the full-disk cases are skipped"
fi

# A run that fails leaves the picture as it was; one that succeeds replaces
# it whole, with its mode, and leaves no temporary behind.
echo old >"$work/picture.svg"
chmod 640 "$work/picture.svg"
printf 'frame gear=2\n' >"$work/malformed"
check "picture, bad --dir" 1 "" -- run --plot "$work/picture.svg" --dir "$work/nowhere"
check "picture, missing plugin" 1 "" -- "$sim" run "$work/drive.scenario" --plugin "$work/none.so" --plot "$work/picture.svg"
check "picture, malformed scenario" 2 "" -- "$sim" run "$work/malformed" --plugin "$plugin" --plot "$work/picture.svg"
[ "$(cat "$work/picture.svg")" = old ] || fail "a run that failed changed the picture"
check "picture, a run that succeeds" 0 "" -- run --plot "$work/picture.svg"
head -c 5 "$work/picture.svg" | grep -q '^<svg' || fail "a run that succeeded did not replace the picture"
tail -n 1 "$work/picture.svg" | grep -q '^</svg>$' || fail "the picture is not whole"
[ "$(stat -c %a "$work/picture.svg")" = 640 ] || fail "the picture lost its mode: $(stat -c %a "$work/picture.svg")"
leftover=$(find "$work" -maxdepth 1 -name '*.tmp' -o -maxdepth 1 -name '*picture.svg?*')
[ -z "$leftover" ] || fail "a temporary was left behind: $leftover"

# --plot naming an input of the run, however named, is refused and the input
# kept; a key file not made yet counts too.
ln -s "$work/drive.scenario" "$work/link.svg"
ln "$work/drive.scenario" "$work/hard.svg"
mkdir -p "$work/sub" "$work/fresh"
cp "$plugin" "$work/plugin.so"
while IFS='|' read -r name plot what; do
  cp "$work/drive.scenario" "$work/before"
  cp "$work/Korvaneconfig.ini" "$work/before.ini"
  check "--plot over $name" 2 "^korvane-sim: --plot '.*' names $what of the run (.*): the picture would take its place; give --plot a file of its own$" -- \
    "$sim" run "$work/drive.scenario" --dir "${dir:-$work}" --plugin "$work/plugin.so" --plot "$plot"
  cmp -s "$work/before" "$work/drive.scenario" || fail "--plot over $name: the scenario changed"
  cmp -s "$work/before.ini" "$work/Korvaneconfig.ini" || fail "--plot over $name: the key file changed"
  cmp -s "$plugin" "$work/plugin.so" || fail "--plot over $name: the plugin changed"
done <<CASES
the scenario|$work/drive.scenario|the scenario
the scenario by another path|$work/sub/../drive.scenario|the scenario
a link to the scenario|$work/link.svg|the scenario
a hard link to the scenario|$work/hard.svg|the scenario
the plugin|$work/plugin.so|the plugin
the key file|$work/Korvaneconfig.ini|the key file
CASES
check "--plot over a key file not made yet" 2 "names the key file of the run" -- \
  "$sim" run "$work/drive.scenario" --dir "$work/fresh" --plugin "$plugin" --plot "$work/fresh/Korvaneconfig.ini"
[ -e "$work/fresh/Korvaneconfig.ini" ] && fail "--plot over a key file not made yet: made it"
( cd "$work" && "$sim" run drive.scenario --plugin "$plugin" --plot ./Korvaneconfig.ini >/dev/null 2>"$work/err" )
[ $? -eq 2 ] || fail "--plot over the key file by a relative name: not refused: $(cat "$work/err")"

# Bytes from the scenario and from names: escaped, never raw, and a NUL byte
# never cuts the message short.
while IFS='|' read -r name text pattern; do
  printf "$text" >"$work/bytes"
  check "escaped: $name" 2 "$pattern" -- "$sim" run "$work/bytes" --plugin "$plugin"
  LC_ALL=C grep -q "$(printf '[\001-\010\016-\037\177]')" "$work/err" && fail "escaped: $name: a raw control byte"
done <<'CASES'
an escape sequence|frame speed=\033[31mred\n|bad value '\\x1B\[31mred' for field 'speed'
a NUL byte|frame sp\000eed=1\n|unknown field 'sp\\x00eed': the nearest is 'speed'; the fields are character
bytes that are not UTF-8|frame keys=\377\376\n|bad value '\\xFF\\xFE' for field 'keys'
a word that is no frame|\033]0;title\007 x\n|expected a line starting with 'frame', found '\\x1B\]0;title\\x07'
CASES
check "escaped: a scenario name" 1 "cannot open scenario '$work/a\\\\x1Bb'" -- "$sim" run "$work/a$(printf '\033')b"

# An expected file is rewritten whole or not at all, with its mode.
rewrite=$source/tests/rewrite_expected.sh
printf 'old\n' >"$work/case.expected"
chmod 604 "$work/case.expected"
printf 'new\n' >"$work/case.actual"
bash "$rewrite" "$work/case.expected" "$work/case.actual" >"$work/out" || fail "rewrite: failed"
grep -q "^rewrote $work/case.expected$" "$work/out" || fail "rewrite: did not say so"
[ "$(cat "$work/case.expected")" = new ] || fail "rewrite: the new bytes are not in place"
[ "$(stat -c %a "$work/case.expected")" = 604 ] || fail "rewrite: the mode was not kept"
mkdir -p "$work/stubs"
printf '#!/bin/sh\nhead -c 2 "$1"\necho "cat: write error: No space left on device" >&2\nexit 1\n' >"$work/stubs/cat"
chmod +x "$work/stubs/cat"
printf 'newer\n' >"$work/case.actual"
check "rewrite, a write that fails" 1 "No space left on device" -- \
  env PATH="$work/stubs:$PATH" bash "$rewrite" "$work/case.expected" "$work/case.actual"
grep -q rewrote "$work/out" && fail "rewrite, a write that fails: said it rewrote"
[ "$(cat "$work/case.expected")" = new ] || fail "rewrite, a write that fails: the expected file changed"
[ -z "$(find "$work" -maxdepth 1 -name '.case.expected.*')" ] || fail "rewrite, a write that fails: left its temporary"
check "expect.sh, a write that fails" 1 "No space left on device" -- \
  env KORVANE_UPDATE_EXPECTED=1 PATH="$work/stubs:$PATH" bash "$source/tests/expect.sh" "$work/case.expected" 0 -- echo newest
[ "$(cat "$work/case.expected")" = new ] || fail "expect.sh, a write that fails: the expected file changed"

finish "korvane-sim outputs"
