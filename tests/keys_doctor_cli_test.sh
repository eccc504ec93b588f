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
  # The fold stands where its first line does, so the lines read in file order.
  [ "$(grep -m1 '^line' "$work/out")" = 'lines 1, 8: no key name, no effect' ] ||
    fail "$doctor: the fold of lines 1 and 8 is not said before line 2"
  check "$doctor: the shipped sample" 0 "" -- "$@" "$sample"
  grep -q '^OK' "$work/out" || fail "$doctor: the shipped sample is not called OK"
  check "$doctor: a missing file" 1 ": cannot open key file '$work/none.ini': No such file or directory$" -- "$@" "$work/none.ini"
  check "$doctor: a good and a missing file" 1 "cannot open key file" -- "$@" "$sample" "$work/none.ini"
  grep -q '^OK' "$work/out" || fail "$doctor: the good file is not explained beside a missing one"
  check "$doctor: a directory" 1 ": cannot read key file '$work': it is a folder, not a file$" -- "$@" "$work"
  # A FIFO is refused at once, never waited on (the timeout only tells a hang).
  mkfifo "$work/fifo.ini"
  check "$doctor: a FIFO" 1 ": cannot read key file '$work/fifo.ini': it is not a regular file" -- \
    timeout 20 "$@" "$work/fifo.ini"
  rm "$work/fifo.ini"
  mistake "$doctor: an unknown option" "unknown option '--fix'" -- "$@" --fix "$sample"
done
# Plain keys reads with the plugin's reader, but a FIFO is refused at once
# there too, never waited on (the timeout only tells a hang).
mkfifo "$work/fifo.ini"
check "$sim keys: a FIFO" 1 ": cannot open key file '$work/fifo.ini': it is not a regular file" -- \
  timeout 20 "$sim" keys "$work/fifo.ini"
rm "$work/fifo.ini"
# korvane-keys' own output to a full disk: status 1 and the system's reason,
# never 0 with the report cut.
if [ -w /dev/full ]; then
  for words in "$sample" "--help" "--version"; do
    # shellcheck disable=SC2086 # the words are split on purpose
    check "korvane-keys $words to a full disk" 1 "^korvane-keys: cannot write standard output: No space left on device$" -- \
      bash -c '"$@" >/dev/full' - "$keys" $words
  done
fi
# A file name reaches the terminal escaped: its control bytes and the bytes
# that are not UTF-8 as \xNN, its UTF-8 (a Cyrillic folder) as it is.
strange=$(printf '%s/x\033[2J\xff/\xd0\x98\xd0\xb3\xd1\x80\xd0\xb0.ini' "$work")
for doctor in "$sim keys --explain" "$sim keys" "$keys"; do
  # shellcheck disable=SC2086 # the doctor's words are split on purpose
  check "$doctor: a strange name" 1 "cannot open key file '$work/x\\\\x1B\[2J\\\\xFF/$(printf '\xd0\x98\xd0\xb3\xd1\x80\xd0\xb0').ini'" -- $doctor "$strange"
  grep -q $'\033' "$work/out" "$work/err" && fail "$doctor: a strange name: an escape byte reached the terminal"
done
mistake "korvane-keys without a file" "no key file given, and none in the current folder or beside korvane-keys" -- "$keys"
# With none given in a terminal, the key file of the current folder, named.
mkdir "$work/game" && cp "$sample" "$work/game/Korvaneconfig.ini"
(cd "$work/game" && "$keys") >"$work/out" 2>"$work/err" || fail "korvane-keys without a file, one in the current folder: exit status $?"
[ "$(head -n 1 "$work/out")" = "Found ./Korvaneconfig.ini." ] && grep -q '^OK' "$work/out" ||
  fail "korvane-keys without a file: the one in the current folder is not named and explained"
mistake "korvane-keys --all without a file" "no key file given" -- "$keys" --all
# Its own files are no key file: a folder with only a lock and a temporary
# left by a stopped run gets the "none here" answer and how to make one; a
# copy it kept, where the key file is gone, is named as such.
mkdir "$work/own" && touch "$work/own/Korvaneconfig.ini.lock" "$work/own/Korvaneconfig.ini.k3x9q0m2ab.tmp"
(cd "$work/own" && "$keys") >"$work/out" 2>"$work/err"
[ $? -eq 2 ] && grep -q "none in the current folder or beside korvane-keys; to make one by pressing keys: $keys bind$" "$work/err" ||
  { fail "korvane-keys in a folder of its own files: not the 'none here' answer"; cat "$work/out" "$work/err" >&2; }
grep -qi "rename" "$work/out" "$work/err" && fail "korvane-keys in a folder of its own files: told to rename one"
(cd "$work/own" && "$keys" Korvaneconfig.ini) >"$work/out" 2>"$work/err"
grep -qi "rename\|\.lock\|\.tmp" "$work/err" && fail "korvane-keys Korvaneconfig.ini beside its own files: offers one of them"
cp "$sample" "$work/own/Korvaneconfig.ini.bak"
(cd "$work/own" && "$keys") >"$work/out" 2>"$work/err"
[ $? -eq 1 ] && grep -q "^note: Korvaneconfig.ini.bak is a copy of a key file that korvane-keys kept" "$work/out" ||
  { fail "korvane-keys beside a kept copy alone: not named as such"; cat "$work/out" "$work/err" >&2; }
(cd "$work/own" && "$keys" Korvaneconfig.ini) >"$work/out" 2>"$work/err"
grep -q "but Korvaneconfig.ini.bak is there, a copy of it that korvane-keys kept" "$work/err" ||
  fail "the missing key file's message does not offer the kept copy"
mistake "korvane-keys bind with an option" "unknown option '--now'" -- "$keys" bind --now
mistake "korvane-keys help with more words" "help takes nothing after it" -- "$keys" help set
# help, --help and -h print the help, also after a command, and never open a
# file named help.
printf 'Clutch=16\n' >"$work/help"
for words in "help" "--help" "-h" "set --help" "bind -h" "--all -h $sample"; do
  # shellcheck disable=SC2086 # the words are split on purpose
  (cd "$work" && "$keys" $words) >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" -eq 0 ] && [ ! -s "$work/err" ] || fail "korvane-keys $words: exit status $status, or an error"
  grep -q "^usage: korvane-keys \[--all\] FILE\.\.\." "$work/out" && grep -q "korvane-keys bind \[--force\] \[FILE\]" "$work/out" ||
    fail "korvane-keys $words: no help"
  grep -q "^line 1" "$work/out" && fail "korvane-keys $words: explained a file"
  [ "$(awk 'length > 79' "$work/out" | wc -l)" -eq 0 ] || fail "korvane-keys $words: a help line wider than 79 columns"
done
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
# A command to copy stands whole on a line of its own, however long.
[ "$(grep -v "^$keys " "$work/out" | awk 'length > 80' | wc -l)" -eq 0 ] || fail "lines wider than 80 columns"
grep -q "^$keys bind $work/Korvaneconfig.ini\$" "$work/out" || fail "a file of long lines: the bind command is not whole on its line"
mistake "keys --explain without a file" "keys needs at least one key file" -- "$sim" keys --explain

# --explain may come after the files, and plain keys prints only the bindings.
check "keys FILE --explain" 0 "" -- "$sim" keys "$sample" --explain
grep -q '^OK' "$work/out" || fail "keys FILE --explain did not explain"
check "plain keys" 0 "" -- "$sim" keys "$sample"
[ "$(wc -l <"$work/out")" -eq 7 ] || fail "plain keys printed more than the seven bindings"

finish "key file doctor command line"
