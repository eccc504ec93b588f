#!/usr/bin/env bash
# korvane-sim's command line: every mistake gets a message that names it and
# the exit status of its class, never a crash: 1 a file that could not be
# used (with the system's reason), 2 a bad command line or a malformed
# scenario (with file:line and the field).
# usage: cli_test.sh KORVANE_SIM PLUGIN TESTS_DIR
set -u
sim=$1 plugin=$2 tests=$3
. "$(dirname "$0")/cli_check.sh"

scenario() { printf '%b' "$2" >"$work/$1"; }

mistake "no command" "no command given" -- "$sim"
mistake "unknown command" "unknown command 'drive'" -- "$sim" drive x
mistake "run without scenario" "run needs a scenario" -- "$sim" run
mistake "unknown option" "unknown option '--fast'" -- "$sim" run x --fast
mistake "option without value" "\-\-dir needs a value" -- "$sim" run x --dir
mistake "two scenarios" "got a second" -- "$sim" run a b
mistake "keys without files" "keys needs at least one key file" -- "$sim" keys
mistake "summary twice over" "\-\-summary and \-\-summary-only exclude each other" -- \
  "$sim" run x --summary --summary-only
mistake "plot without a file" "\-\-plot needs a value" -- "$sim" run x --plot
mistake "help of no command" "help knows run and keys, not 'drive'" -- "$sim" help drive

# Files that cannot be used: status 1, the file's name and the system's reason.
check "missing scenario" 1 "^korvane-sim: cannot open scenario '$work/none': No such file or directory$" -- \
  "$sim" run "$work/none"
check "folder as scenario" 1 "^korvane-sim: cannot read scenario '$work': Is a directory$" -- "$sim" run "$work"
scenario good 'frame\n'
check "missing directory" 1 "cannot change into directory '$work/nowhere': No such file or directory" -- \
  "$sim" run "$work/good" --dir "$work/nowhere" --plugin "$plugin"
# A folder a line moves to that is not there: the drive stops there, naming it.
scenario moves 'frame\nframe folder=nowhere\n'
check "folder= not there" 1 "^korvane-sim: cannot change into directory '$work/nowhere': No such file or directory$" -- \
  "$sim" run "$work/moves" --dir "$work" --plugin "$plugin"
grep -qx "frame 1" "$work/out" || fail "folder= not there: the frame before it was not traced"
check "missing plugin" 1 "cannot load plugin" -- "$sim" run "$work/good" --plugin "$work/none.so"
check "plot into a missing folder" 1 "^korvane-sim: cannot write plot '$work/nowhere/p.svg': No such file or directory$" -- \
  "$sim" run "$work/good" --plugin "$plugin" --plot "$work/nowhere/p.svg"
[ -s "$work/out" ] && fail "plot into a missing folder: ran the drive"
scenario long 'frame repeat=100001\n'
mistake "plot of too many frames" "\-\-plot draws at most 100000 frames; '$work/long' has more than that$" -- \
  "$sim" run "$work/long" --plugin "$plugin" --plot "$work/p.svg"
check "keys with a folder" 1 "^korvane-sim: cannot read key file '$work': Is a directory$" -- "$sim" keys "$work"
[ -s "$work/out" ] && fail "keys with a folder: printed bindings for it"

# Malformed scenario lines: the message names the line and says the fix (the
# field's form and example, the nearest field and all of them).
while IFS='|' read -r name text pattern; do
  scenario bad "$text"
  check "scenario: $name" 2 "$pattern" -- "$sim" run "$work/bad" --plugin "$plugin"
done <<'CASES'
unknown field|frame\nframe speed=1 gear=2\n|bad:2: unknown field 'gear'
misspelt field|frame vehicel=7\n|bad:1: unknown field 'vehicel': the nearest is 'vehicle'; the fields are character, vehicle, in_vehicle, speed, stopped, keys, tapped, pad, tick, repeat, folder, restart$
swapped letters|frame sepde=7\n|the nearest is 'speed'
bad integer|# comment\n\nframe vehicle=seven\n|bad:3: bad value 'seven' for field 'vehicle': vehicle takes an integer from -2147483648 to 2147483647, for example vehicle=7$
integer out of range|frame character=2147483648\n|bad:1: bad value '2147483648' for field 'character'
bad speed|frame speed=fast\n|bad:1: bad value 'fast' for field 'speed': speed takes a decimal number (sign, fraction, exponent) or nan, for example speed=11$
speed with junk|frame speed=1.5x\n|bad:1: bad value '1.5x' for field 'speed'
key name for a code|frame keys=Shift\n|bad:1: key name 'Shift' where a code must be in 'keys=Shift' (Shift is 16): keys takes key codes from 1 to 254, decimal or 0x hex, separated by commas, for example keys=16$
key names among codes|frame keys=16,w,up\n|bad:1: key name 'w' where a code must be in 'keys=16,w,up' (w is 87): keys takes .*, for example keys=16,87,38$
key name in tapped|frame tapped=Right\n|bad:1: key name 'Right' where a code must be in 'tapped=Right' (Right is 39): tapped takes
no key's name|frame keys=Shfit\n|bad:1: bad value 'Shfit' for field 'keys': keys takes key codes .*, for example keys=16,50$
space in a key list|frame keys=16 50\n|bad:1: 'keys=16 50': the codes of a list are separated by commas, with no space: keys=16,50$
space after a comma|frame\nframe keys=16, 50 speed=3\n|bad:2: 'keys=16, 50': the codes of a list are separated by commas, with no space: keys=16,50$
space before a comma|frame tapped=16 ,39\n|bad:1: 'tapped=16 ,39': the codes of a list are separated by commas, with no space: tapped=16,39$
space after the sign|frame keys= 16\n|bad:1: 'keys= 16': .*: keys=16$
space in a pad list|frame pad=190 208\n|bad:1: 'pad=190 208': .*: pad=190,208$
a field after a list|frame keys=16 speed\n|bad:1: expected name=value, found 'speed'
bad key list|frame keys=16,,17\n|bad:1: bad value '16,,17' for field 'keys'
key code above 254|frame\nframe keys=16,300\n|bad:2: key code 300 is not a key's in 'keys=16,300': keys takes key codes from 1 to 254
key code 0|frame keys=0\n|bad:1: key code 0 is not a key's
key code 255 in hex|frame keys=0xff\n|bad:1: key code 255 is not a key's
tapped code out of range|frame tapped=-1\n|bad:1: key code -1 is not a key's in 'tapped=-1'
field twice|frame speed=1\nframe speed=2 keys=16 speed=3\n|bad:2: field 'speed' is given twice on this line: give it once$
empty key list twice|frame keys= keys=\n|bad:1: field 'keys' is given twice
negative tick|frame tick=-1\n|bad:1: bad value '-1' for field 'tick': tick takes a whole number from 0 to 4294967295
zero repeat|frame repeat=0\n|bad:1: repeat must be at least 1
restart other than 1|frame restart=2\n|bad:1: bad value '2' for field 'restart': restart takes 1, for example restart=1$
folder without a path|frame folder=\n|bad:1: bad value '' for field 'folder': folder takes a folder's path, without spaces or #, for example folder=later$
not a frame|frame\nfrmae keys=16\n|bad:2: expected a line starting with 'frame'
fields without the word frame|speed=5 keys=16\n|bad:1: expected a line starting with 'frame', found 'speed=5': a line is the word frame, in lower case, then its fields: write 'frame speed=5 keys=16'$
frame in capitals|Frame speed=5\n|bad:1: expected a line starting with 'frame', found 'Frame': a line is the word frame, in lower case, then its fields: write 'frame speed=5'$
field without value sign|frame speed\n|bad:1: expected name=value, found 'speed': a field is written as, for example, speed=11$
field without name|frame =5\n|bad:1: expected name=value, found '=5'
CASES
# The first and last key codes are keys; a field on consecutive lines is no
# repeat.
scenario edges 'frame keys=1,254 tapped=0xfe\nframe keys=1\n'
check "key codes 1 and 254" 0 "" -- "$sim" run "$work/edges" --dir "$work" --plugin "$plugin"

# No key file the plugin can read in --dir: said once on standard error, with
# what it means, and standard output is still the exact trace.
mkdir -p "$work/folder/Korvaneconfig.ini" "$work/nokeys"
for case in nokeys:"Korvaneconfig.ini: No such file or directory" folder:"Korvaneconfig.ini is a folder"; do
  dir=$work/${case%%:*}
  check "key file: ${case%%:*}" 0 "(${case#*:}): no key is bound: the gearbox stays in first gear" -- \
    "$sim" run "$tests/drives/no_key_file/scenario" --dir "$dir" --plugin "$plugin"
  [ "$(grep -c 'no key is bound' "$work/err")" = 1 ] || fail "key file: ${case%%:*}: not said exactly once"
  diff -u "$tests/drives/no_key_file/expected.trace" "$work/out" >"$work/diff" || {
    fail "key file: ${case%%:*}: standard output is not the trace of tests/drives/no_key_file/expected.trace (a change you meant? bash scripts/update-expected.sh rewrites it):"
    head -n 20 "$work/diff" >&2
  }
done
check "key file present" 0 "" -- "$sim" run "$tests/drives/stalls/scenario" --dir "$tests/drives/stalls" --plugin "$plugin"
# (The sanitizer build's runtime warns once about the fiber's context switch;
# that line is the tool's, not the simulator's.)
grep -v "ASan doesn't fully support makecontext/swapcontext" "$work/err" | grep -q . &&
  fail "key file present: standard error was not empty: $(cat "$work/err")"

# A scenario without a frame line is refused before the plugin loads: an
# empty file, comments and blank lines alone.
for text in '' '# nothing\n' '\n  \n# a comment\n\n'; do
  scenario empty "$text"
  check "no frame line: '$text'" 2 "^korvane-sim: $work/empty: no frame line: a scenario has one line a frame, .*such as: frame in_vehicle=1" -- \
    "$sim" run "$work/empty" --dir "$work" --plugin "$plugin"
  [ -s "$work/out" ] && fail "no frame line: '$text': a trace was printed"
done

# keys: a file that cannot be opened is reported, and the others still print.
check "keys with a missing file" 1 "cannot open key file '$work/none.ini': No such file or directory" -- \
  "$sim" keys "$tests/keyfiles/worked_example.ini" "$work/none.ini"
expected="== $tests/keyfiles/worked_example.ini
UpShift=0
DownShift=0
Clutch=51
FirstGear=49
SecondGear=98
ThirdGear=0
FourthGear=52"
if [ "$(cat "$work/out")" != "$expected" ]; then
  fail "keys with a missing file: standard output was:"
  cat "$work/out" >&2
fi

# A word of the command line is shown escaped, never sent to the terminal.
mistake "an escape sequence as a command" "unknown command 'x\\\\x1B\[2J'" -- "$sim" "$(printf 'x\033[2J')"
grep -q $'\033' "$work/err" && fail "an escape sequence as a command: sent to the terminal"

# The help: help run and run --help, every scenario field and every word of
# the trace and the summary; --help and help, the overview of the commands,
# with the usage and the exit statuses, but not the part about run.
for words in "help run" "run --help"; do
  # shellcheck disable=SC2086 # the words are split on purpose
  "$sim" $words >"$work/help" 2>"$work/err" || fail "$words: exit status $?"
  for field in character= vehicle= in_vehicle= speed= stopped= keys= tapped= pad= tick= repeat= \
    folder= restart= speed=nan "each scriptWait uses up one frame line" "rest of that same pass" \
    "except the speed, which the pass read before the wait" "at most 100000 frames" \
    "separated by commas, with no space (keys=16,50)" "(Shift is 16)" "GetAsyncKeyState 16 -> 0x8000" \
    "engine off x2" "nothing visible" "the same again" \
    "[the pass goes on after the wait]" "[on foot]" "[keys 16 50 down]" "[pad 190]" "frames 7-9"; do
    grep -qF -- "$field" "$work/help" || fail "$words: the help does not name '$field'"
  done
  # The figures themselves are docs.figures' to hold against the gearbox's table.
  for words_of_summary in 'cap [0-9]+ m/s' 'waits [0-9]+ ms'; do
    grep -qE -- "$words_of_summary" "$work/help" || fail "$words: the help does not show '$words_of_summary'"
  done
  grep -q "^usage:\|^Exit status" "$work/help" && fail "$words: more than the part about run"
done
"$sim" help run >"$work/run_help"
for words in "--help" "help"; do
  # shellcheck disable=SC2086 # the words are split on purpose
  "$sim" $words >"$work/help" 2>"$work/err" || fail "$words: exit status $?"
  for part in "usage: korvane-sim run SCENARIO" "  run SCENARIO " "  keys FILE... " "korvane-sim help run" \
    "korvane-sim help keys" "at most 100000" "Exit status: 0 done"; do
    grep -qF -- "$part" "$work/help" || fail "$words: the overview does not name '$part'"
  done
  grep -qF "in_vehicle=N" "$work/help" && fail "$words: the overview holds the part about run"
  [ "$(wc -l <"$work/help")" -lt "$(($(wc -l <"$work/run_help") / 2))" ] ||
    fail "$words: the overview is not short beside help run"
done
"$sim" help keys >"$work/help" && grep -q -- "--explain" "$work/help" ||
  fail "help keys: no --explain"

finish "command line"
