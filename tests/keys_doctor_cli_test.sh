#!/usr/bin/env bash
# The key file doctor from the command line, as korvane-sim keys --explain and
# as korvane-keys: exit statuses, messages, and that plain keys is untouched.
# usage: keys_doctor_cli_test.sh KORVANE_SIM KORVANE_KEYS SOURCE_DIR
set -u
sim=$1 keys=$2 source=$3
. "$(dirname "$0")/cli_check.sh"

example=$source/tests/keyfiles/worked_example.ini
sample=$source/dist/Korvaneconfig.ini
for doctor in "$sim keys --explain" "$keys"; do
  # shellcheck disable=SC2086 # the doctor's words are split on purpose
  set -- $doctor
  check "$doctor: the worked example" 1 "" -- "$@" "$example"
  # Its lines 1 and 8 name no key: folded into one line.
  [ "$(grep -c '^line ' "$work/out")" -eq 9 ] && grep -qx 'lines 1, 8: no key name, no effect' "$work/out" ||
    fail "$doctor: the worked example's lines are not one explanation each, the two empty ones folded"
  check "$doctor: the shipped sample" 0 "" -- "$@" "$sample"
  grep -q '^OK' "$work/out" || fail "$doctor: the shipped sample is not called OK"
  check "$doctor: a missing file" 1 ": cannot open key file '$work/none.ini': No such file or directory$" -- "$@" "$work/none.ini"
  check "$doctor: a good and a missing file" 1 "cannot open key file" -- "$@" "$sample" "$work/none.ini"
  grep -q '^OK' "$work/out" || fail "$doctor: the good file is not explained beside a missing one"
  check "$doctor: a directory" 1 ": cannot read key file '$work': Is a directory$" -- "$@" "$work"
  check "$doctor: an unknown option" 2 "unknown option '--fix'" -- "$@" --fix "$sample"
done
check "korvane-keys without a file" 2 "no key file given" -- "$keys"
check "korvane-keys --all without a file" 2 "no key file given" -- "$keys" --all
# --all: every line on its own.
check "korvane-keys --all" 1 "" -- "$keys" --all "$example"
[ "$(grep -c '^line ' "$work/out")" -eq 11 ] || fail "korvane-keys --all: not one explanation per line"
# A key file of another name is never read by the plugin.
cp "$sample" "$work/Korvaneconfig.ini.txt"
check "a misnamed sample" 1 "" -- "$keys" "$work/Korvaneconfig.ini.txt"
grep -q "^warning: the plugin never reads Korvaneconfig.ini.txt: it reads only" "$work/out" ||
  fail "a misnamed sample: no word of its name"
# Asked for Korvaneconfig.ini where only the .txt that Explorer hides is.
mkdir "$work/misnamed" && cp "$sample" "$work/misnamed/Korvaneconfig.ini.txt"
check "a key file saved as .txt" 1 "No such file or directory, but Korvaneconfig.ini.txt is there, which the plugin never reads: rename it to Korvaneconfig.ini" -- \
  "$keys" "$work/misnamed/Korvaneconfig.ini"
# Piped, the report fits 80 columns, whatever the file.
printf 'Clutch=16 ; %0300d\nFirstGear=Shift\n\x1aSecondGear=50\n' 0 >"$work/Korvaneconfig.ini"
check "a file of long lines" 1 "" -- "$keys" "$work/Korvaneconfig.ini"
[ "$(awk 'length > 80' "$work/out" | wc -l)" -eq 0 ] || fail "lines wider than 80 columns"
check "keys --explain without a file" 2 "keys needs at least one key file" -- "$sim" keys --explain

# --explain may come after the files, and plain keys prints only the bindings.
check "keys FILE --explain" 0 "" -- "$sim" keys "$sample" --explain
grep -q '^OK' "$work/out" || fail "keys FILE --explain did not explain"
check "plain keys" 0 "" -- "$sim" keys "$sample"
[ "$(wc -l <"$work/out")" -eq 7 ] || fail "plain keys printed more than the seven bindings"

finish "key file doctor command line"
