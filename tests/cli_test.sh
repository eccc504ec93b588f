#!/usr/bin/env bash
# korvane-sim's command line: every mistake gets a message that names it and
# the right exit status, never a crash.
# usage: cli_test.sh KORVANE_SIM PLUGIN TESTS_DIR
set -u
sim=$1 plugin=$2 tests=$3
. "$(dirname "$0")/cli_check.sh"

scenario() { printf '%b' "$2" >"$work/$1"; }

check "no command" 2 "no command given" -- "$sim"
check "unknown command" 2 "unknown command 'drive'" -- "$sim" drive x
check "run without scenario" 2 "run needs a scenario" -- "$sim" run
check "unknown option" 2 "unknown option '--fast'" -- "$sim" run x --fast
check "option without value" 2 "\-\-dir needs a value" -- "$sim" run x --dir
check "two scenarios" 2 "got a second" -- "$sim" run a b
check "missing scenario" 2 "cannot read scenario '$work/none'" -- "$sim" run "$work/none"
check "folder as scenario" 2 "cannot read scenario '$work'" -- "$sim" run "$work"
check "keys without files" 2 "keys needs at least one key file" -- "$sim" keys

scenario good 'frame\n'
check "missing directory" 2 "cannot change into directory '$work/nowhere'" -- \
  "$sim" run "$work/good" --dir "$work/nowhere" --plugin "$plugin"
check "missing plugin" 1 "cannot load plugin" -- "$sim" run "$work/good" --plugin "$work/none.so"

# Malformed scenario lines: the message names the line.
while IFS='|' read -r name text pattern; do
  scenario bad "$text"
  check "scenario: $name" 2 "$pattern" -- "$sim" run "$work/bad" --plugin "$plugin"
done <<'CASES'
unknown field|frame\nframe speed=1 gear=2\n|bad:2: unknown field 'gear'
bad integer|# comment\n\nframe vehicle=seven\n|bad:3: bad value 'seven' for field 'vehicle'
integer out of range|frame character=2147483648\n|bad:1: bad value '2147483648' for field 'character'
bad speed|frame speed=fast\n|bad:1: bad value 'fast' for field 'speed'
speed with junk|frame speed=1.5x\n|bad:1: bad value '1.5x' for field 'speed'
bad key list|frame keys=16,,17\n|bad:1: bad value '16,,17' for field 'keys'
negative tick|frame tick=-1\n|bad:1: bad value '-1' for field 'tick'
zero repeat|frame repeat=0\n|bad:1: repeat must be at least 1
not a frame|frame\nfrmae keys=16\n|bad:2: expected a line starting with 'frame'
field without value sign|frame speed\n|bad:1: expected name=value, found 'speed'
field without name|frame =5\n|bad:1: expected name=value, found '=5'
CASES

# A scenario without frames: the plugin registers, and no frame runs.
scenario empty '# nothing\n'
"$sim" run "$work/empty" --dir "$work" --plugin "$plugin" >"$work/out" 2>&1
[ "$(cat "$work/out")" = "scriptRegister" ] || fail "empty scenario: got '$(cat "$work/out")'"

# keys: a file that cannot be opened is reported, and the others still print.
check "keys with a missing file" 1 "cannot open key file '$work/none.ini'" -- \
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

finish "command line"
