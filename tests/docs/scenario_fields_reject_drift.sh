#!/usr/bin/env bash
# check_scenario_fields.pl must pass a small docs page whose field table
# agrees with a help, then catch each way the two drift apart (a form or a
# default changed, a field missing or extra, the order changed), naming the
# field. Works on its own fixture (a page and a stand-in simulator that
# prints a help), not on today's docs.
# usage: scenario_fields_reject_drift.sh CHECK_SCENARIO_FIELDS
set -u
checker=$1
. "$(dirname "$0")/../cli_check.sh"
docs=$work/docs
sim=$work/sim

fresh() {
  rm -rf "$docs"
  mkdir -p "$docs/docs"
  cat >"$docs/docs/simulator.md" <<'EOF'
# The simulator

## Scenarios

| field | what the world answers | takes | default | example |
|---|---|---|---|---|
| `speed` | the speed | a decimal number (sign, fraction, exponent) or `nan` | 0 | `speed=11` |
| `tick` | the clock | a whole number from 0 to 4294967295 | 100000 in the first frame, then 16 more each frame | `tick=5` |

| other | table |
|---|---|
| `repeat` | not a field row |

## The trace
EOF
  cat >"$sim" <<'EOF'
#!/bin/sh
[ "$1 $2" = "help run" ] || exit 2
cat <<'HELP'
korvane-sim run SCENARIO: loads the plugin.

  --dir DIR         change into DIR first

  speed=X        the speed. Takes a decimal number (sign, fraction,
                 exponent) or nan. Default 0. Examples: speed=11 speed=nan
  a_long_field=MS   the clock. Takes a whole number from 0 to 4294967295.
                    Default 100000 in the first frame, then 16 more each
                    frame. Example: tick=5

  frame in_vehicle=1 vehicle=7   # an example line, no field
HELP
EOF
  chmod +x "$sim"
}
# edit FILE PERL_SUBSTITUTION: must change the file, or the case tests nothing
edit() {
  cp "$1" "$work/before"
  perl -0pi -e "$2" "$1"
  cmp -s "$1" "$work/before" && fail "the case's edit '$2' left $1 as it was"
}

fresh
perl -0pi -e 's/a_long_field=MS   /tick=MS          /' "$sim"
check "agreeing table and help" 0 "" -- perl "$checker" "$docs" "$sim"
grep -q "^docs/simulator.md: 2 scenario fields agree with the help$" "$work/out" ||
  fail "agreeing table and help: not both fields were read: $(cat "$work/out")"

# Each case: where the edit goes, %%, the edit, %%, what the error must say.
while read -r line; do
  target=${line%% %% *} rest=${line#* %% }
  substitution=${rest%% %% *} message=${rest#* %% }
  fresh
  perl -0pi -e 's/a_long_field=MS   /tick=MS          /' "$sim"
  case $target in
    docs) edit "$docs/docs/simulator.md" "$substitution" ;;
    help) edit "$sim" "$substitution" ;;
  esac
  check "$target: $substitution" 1 "$message" -- perl "$checker" "$docs" "$sim"
done <<'CASES'
docs %% s/\| 0 \| `speed=11`/| 1 | `speed=11`/ %% field 'speed': the table's default is '1', the help's '0'
docs %% s/or `nan`/or `inf`/ %% field 'speed': the table's form is 'a decimal number (sign, fraction, exponent) or inf', the help's
help %% s/then 16 more each\n\s+frame/then 17 more each frame/ %% field 'tick': the table's default is '100000 in the first frame, then 16 more each frame', the help's '100000 in the first frame, then 17 more each frame'
docs %% s/^\| `tick`.*\n//m %% field 'tick' is in the help but not in the table
help %% s/^  speed=X.*\n.*\n//m %% field 'speed' is in the table but not in the help
docs %% s/^(\| `speed`.*\n)(\| `tick`.*\n)/$2$1/m %% the table's order is tick speed, the help's speed tick
help %% s/ Default 0\. / / %% the help's field 'speed' has no 'Takes ... Default ... Example'
docs %% s/\| default \|/| fallback |/ %% has no column 'default'
CASES

# A field whose name is longer than the column starts its text further right,
# and its later lines follow that indent.
fresh
edit "$docs/docs/simulator.md" 's/`tick`/`a_long_field`/'
check "a long field name" 0 "" -- perl "$checker" "$docs" "$sim"

fresh
edit "$sim" 's/^  (speed|a_long_field)=/  --$1 /mg'
check "a help with no fields" 1 "describes no scenario field" -- perl "$checker" "$docs" "$sim"

fresh
check "no page" 1 "cannot open $work/none/docs/simulator.md" -- perl "$checker" "$work/none" "$sim"
check "a failing simulator" 1 "help run failed (status 1)" -- perl "$checker" "$docs" /bin/false
check "no arguments" 2 "usage: check_scenario_fields.pl SOURCE_DIR KORVANE_SIM" -- perl "$checker"

finish "docs' scenario field check"
