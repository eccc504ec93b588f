#!/usr/bin/env bash
# korvane-keys set and bind from the command line: the plugin's reader gives
# the asked keys afterwards and the old values for the others, every other
# line stays byte for byte, line ends are kept, and a refused file or a bad
# command line leaves the file exactly as it was.
# usage: keys_set_bind_cli_test.sh KORVANE_SIM KORVANE_KEYS SOURCE_DIR
set -u
sim=$1 keys=$2 source=$3
. "$(dirname "$0")/cli_check.sh"
chmod 755 "$work" # for the unprivileged user below
# bindings FILE: what the plugin's reader gives, one NAME=CODE a line.
bindings() { "$sim" keys "$1"; }
# expect_bindings NAME FILE NAME=CODE...: those keys so, the rest as in $work/before.
expect_bindings() {
  local name=$1 file=$2
  shift 2
  local expected
  expected=$(cat "$work/before")
  for pair in "$@"; do expected=$(sed "s/^${pair%%=*}=.*/$pair/" <<<"$expected"); done
  [ "$(bindings "$file")" = "$expected" ] || { fail "$name: the reader gives"; bindings "$file" >&2; }
}
# untouched NAME FILE COPY: the file is byte for byte its copy, and no temporary is left.
untouched() {
  cmp -s "$2" "$3" || fail "$1: the file changed"
  [ ! -e "$2.new" ] || fail "$1: $2.new left behind"
}

sample=$source/dist/Korvaneconfig.ini
cp "$sample" "$work/Korvaneconfig.ini"
bindings "$work/Korvaneconfig.ini" >"$work/before"
check "set on the sample" 0 "" -- "$keys" set "$work/Korvaneconfig.ini" Clutch=LShift FirstGear=f1 UpShift=0x20
expect_bindings "set on the sample" "$work/Korvaneconfig.ini" Clutch=160 FirstGear=112 UpShift=32
clutch_line=$(grep -n '^Clutch=' "$sample" | cut -d: -f1)
first_line=$(grep -n '^FirstGear=' "$sample" | cut -d: -f1)
end_line=$(($(wc -l <"$sample") + 1))
grep -qx "  line $clutch_line: Clutch=160 (Left Shift)" "$work/out" || fail "set does not say which line changed"
grep -qx "  line $end_line (added): UpShift=32 (Space)" "$work/out" || fail "set does not say which line it added"
grep -q "^OK: " "$work/out" || fail "set does not print the doctor's verdict"
# Byte for byte: only the two numbers differ, notes and all, and one line is added at the end.
{ sed "${clutch_line}s/^Clutch=16 /Clutch=160 /;${first_line}s/^FirstGear=49 /FirstGear=112 /" "$sample"
  printf 'UpShift=32\n'; } | cmp -s - "$work/Korvaneconfig.ini" || fail "set changed more than the asked numbers"
[ ! -e "$work/Korvaneconfig.ini.new" ] && [ ! -e "$work/Korvaneconfig.ini.bak" ] || fail "set left a temporary file or a copy"

# Asked for what the file holds already: nothing is written.
cp "$work/Korvaneconfig.ini" "$work/copy"
# Its modification time stays too: the file is not written at all.
touch -d '2001-02-03 04:05:06' "$work/Korvaneconfig.ini"
check "set to the same key" 0 "" -- "$keys" set "$work/Korvaneconfig.ini" Clutch=0xA0 FirstGear=F1
grep -q "^Nothing to change in" "$work/out" || fail "set to the same key: does not say so"
untouched "set to the same key" "$work/Korvaneconfig.ini" "$work/copy"
[ "$(stat -c %Y "$work/Korvaneconfig.ini")" = "$(date -d '2001-02-03 04:05:06' +%s)" ] ||
  fail "set to the same key: the file's time changed"

# CR LF: every line of the changed file still ends with CR LF, and the rest stays.
crlf=$source/tests/keyfiles/worked_example_crlf.ini
cp "$crlf" "$work/crlf.ini"
printf '\r\n' >>"$work/crlf.ini" # its last line had none
bindings "$work/crlf.ini" >"$work/before"
check "set on a CR LF file" 0 "" -- "$keys" set "$work/crlf.ini" ThirdGear=F3 DownShift=Down
expect_bindings "set on a CR LF file" "$work/crlf.ini" ThirdGear=114 DownShift=40
[ "$(grep -c $'\r$' "$work/crlf.ini")" -eq "$(wc -l <"$work/crlf.ini")" ] ||
  fail "set on a CR LF file wrote a line without CR LF"
[ "$(wc -l <"$work/crlf.ini")" -eq 12 ] || fail "set on a CR LF file: not one line added"

# A key line past a 0x1A byte: the new one goes before the line that holds it.
printf 'Clutch=16\nFourthGear=5\x1a2\nFirstGear=49\n' >"$work/z.ini"
bindings "$work/z.ini" >"$work/before"
check "set past a 0x1A" 0 "" -- "$keys" set "$work/z.ini" FirstGear=1
expect_bindings "set past a 0x1A" "$work/z.ini" FirstGear=49

# A missing file is made, with CR LF line ends.
check "set on a missing file" 0 "" -- "$keys" set "$work/new.ini" Clutch=Shift FirstGear=1
printf '[Keys]\r\nClutch=16\r\nFirstGear=49\r\n' | cmp -s - "$work/new.ini" || fail "set made an unexpected new file"

# Refused files: exit 1 with the reason, file untouched.
printf '\xff\xfeC\0l\0u\0t\0c\0h\0=\0001\0006\0' >"$work/utf16.ini"
refused() { # NAME FILE REASON
  rm -f "$work/copy"
  [ -f "$2" ] && cp -a "$2" "$work/copy"
  check "$1" 1 "" -- "$keys" set "$2" Clutch=Ctrl
  grep -q -- "$3" "$work/err" || { fail "$1: no '$3' on standard error"; cat "$work/err" >&2; }
  if [ -f "$work/copy" ]; then untouched "$1" "$2" "$work/copy"; else [ -f "$2" ] && fail "$1: made the file"; fi
}
refused "a UTF-16 file" "$work/utf16.ini" "UTF-16"
refused "a folder" "$work" "is a folder"
refused "a file in a missing folder" "$work/none/Korvaneconfig.ini" "cannot"
# Unreadable: as an unprivileged user when run as root, who reads anything.
cp "$sample" "$work/locked.ini"
chmod 000 "$work/locked.ini"
as_user=()
[ "$(id -u)" -eq 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
"${as_user[@]}" "$keys" set "$work/locked.ini" Clutch=Ctrl >"$work/out" 2>"$work/err"
[ $? -eq 1 ] && grep -q "Permission denied" "$work/err" || fail "an unreadable file: not refused"
chmod 644 "$work/locked.ini"
cmp -s "$sample" "$work/locked.ini" || fail "an unreadable file: changed"

# Bad command lines: exit 2, file untouched.
cp "$sample" "$work/Korvaneconfig.ini"
cp "$sample" "$work/copy"
usage_error() { # NAME STDERR_PATTERN ARG...
  local name=$1 pattern=$2
  shift 2
  mistake "$name" "$pattern" -- "$keys" "$@"
  untouched "$name" "$work/Korvaneconfig.ini" "$work/copy"
}
usage_error "a bare number" "'16' is a number: write the key's name or its hex code" set "$work/Korvaneconfig.ini" Clutch=16
usage_error "an unknown key" "'Shfit' is not a key name" set "$work/Korvaneconfig.ini" Clutch=Shfit
usage_error "an unknown name" "'Cluch' is not a key of the key file" set "$work/Korvaneconfig.ini" Cluch=Shift
usage_error "a hex code out of range" "from 0x01 to 0xFE" set "$work/Korvaneconfig.ini" Clutch=0x100
usage_error "no NAME=KEY" "not NAME=KEY" set "$work/Korvaneconfig.ini" Clutch
usage_error "a name twice" "given twice" set "$work/Korvaneconfig.ini" Clutch=Shift Clutch=Ctrl
usage_error "nothing to set" "at least one NAME=KEY" set "$work/Korvaneconfig.ini"
usage_error "bind with two files" "at most one key file" bind "$work/Korvaneconfig.ini" "$work/copy"

# What the player typed and file names are shown escaped, never sent to the
# terminal as they are.
usage_error "an escape sequence for a key" "'\\\\x1B\[2J' is not a key name" set "$work/Korvaneconfig.ini" "$(printf 'Clutch=\033[2J')"
mkdir "$(printf '%s/k\033]0;title\007' "$work")"
strange=$(printf '%s/k\033]0;title\007/Korvaneconfig.ini' "$work")
check "set on a strange name" 0 "" -- "$keys" set "$strange" Clutch=Shift
grep -qF "Made $work/k\x1B]0;title\x07/Korvaneconfig.ini:" "$work/out" || fail "set on a strange name: the name not shown escaped"
printf 'ctrl\n\377\007bad\n\n\n\n\n' | "$keys" bind "$strange" >"$work/out" 2>"$work/err"
grep -qF "Binding the keys of $work/k\x1B]0;title\x07/Korvaneconfig.ini" "$work/out" && grep -qF "'\xFF\x07bad' is not a key name" "$work/out" ||
  fail "bind on a strange name: the name or the typed line not shown escaped"
grep -q $'[\033\007]' "$work/out" "$work/err" && fail "set or bind on a strange name: a control byte reached the terminal"

# set refuses a binding the doctor would warn of: exit 2, the reason and the
# cure on standard error, the file untouched. Each row: what is refused, the
# assignments, the words of the refusal.
cp "$sample" "$work/Korvaneconfig.ini"
cp "$sample" "$work/copy"
while IFS='|' read -r name assignments pattern; do
  read -ra words <<<"$assignments"
  check "set refuses $name" 2 "$pattern" -- "$keys" set "$work/Korvaneconfig.ini" "${words[@]}"
  # What happened on one line, the cure on the next.
  grep -A1 "nothing was written to " "$work/err" | grep -q "^To save it anyway, give --force after set\.$" ||
    fail "set refuses $name: no word of --force"
  untouched "set refuses $name" "$work/Korvaneconfig.ini" "$work/copy"
done <<'EOF'
W for the clutch|Clutch=w|will not set Clutch to 87 ("W"): it is the game's accelerate key
the Right arrow for a gear|ThirdGear=Right|will not set ThirdGear to 39 (Right arrow): it is the plugin's switch, which turns the gearbox off and on
one key for two gears, both asked|FirstGear=q SecondGear=q|will not set FirstGear to 81 ("Q"): it is SecondGear's key too: second gear can never be selected
a gear's key for the clutch|Clutch=2|will not set Clutch to 50 ("2"): it is SecondGear's key too: holding the clutch alone selects second gear, so third gear and fourth gear can never be selected
the clutch's key for a gear|FourthGear=Shift|will not set FourthGear to 16 (Shift): it is Clutch's key too: holding the clutch alone selects fourth gear
a mouse button for a gear|FirstGear=0x01|will not set FirstGear to 1 (Left mouse button): it is the left mouse button, not a key.$
Ctrl+Break for the clutch|Clutch=cancel|will not set Clutch to 3 (Ctrl+Break): it is Ctrl+Break, not a key
one bad among good ones|Clutch=Ctrl FirstGear=w|will not set FirstGear to 87
EOF
# The cure stands on the line after the refusal.
check "set refuses a mouse button, the cure" 2 "^For the 1 key on the top row, give FirstGear=1\.$" -- \
  "$keys" set "$work/Korvaneconfig.ini" FirstGear=0x01
# A new file of a name the plugin never reads is not made, unless --force.
check "set makes no Korvaneconfig.ini.txt" 2 "^Name it Korvaneconfig.ini, or give --force to make it anyway\.$" -- \
  "$keys" set "$work/Korvaneconfig.ini.txt" Clutch=Ctrl
[ ! -e "$work/Korvaneconfig.ini.txt" ] || fail "set made Korvaneconfig.ini.txt"
[ ! -s "$work/out" ] || fail "set on Korvaneconfig.ini.txt: said more than the refusal"
printf 'ctrl\n' | "$keys" bind "$work/Korvaneconfig.ini.txt" >"$work/out" 2>"$work/err"
[ $? -eq 2 ] && grep -q "will not make .*Korvaneconfig.ini.txt: the plugin reads only Korvaneconfig.ini" "$work/err" ||
  fail "bind made Korvaneconfig.ini.txt, or did not say why not"
[ ! -e "$work/Korvaneconfig.ini.txt" ] || fail "bind made Korvaneconfig.ini.txt"
[ ! -e "$work/Korvaneconfig.ini.txt.lock" ] || fail "set or bind refused Korvaneconfig.ini.txt, but left a lock file"
check "set --force makes Korvaneconfig.ini.txt" 0 "" -- "$keys" set --force "$work/Korvaneconfig.ini.txt" Clutch=Ctrl
[ "$(bindings "$work/Korvaneconfig.ini.txt" | sed -n 3p)" = "Clutch=17" ] || fail "set --force did not make Korvaneconfig.ini.txt"
grep -q "^korvane-keys \(set\|bind\)" "$work/out" && fail "set --force: advice that names Korvaneconfig.ini.txt"
rm "$work/Korvaneconfig.ini.txt"
# No run leaves its lock file: not a save, not a bind stopped in an empty folder.
mkdir "$work/empty"
check "set in a folder of its own" 0 "" -- "$keys" set "$work/empty/Korvaneconfig.ini" Clutch=Ctrl
[ "$(ls -A "$work/empty")" = Korvaneconfig.ini ] || fail "set left $(ls -A "$work/empty" | tr '\n' ' ')"
rm "$work/empty/Korvaneconfig.ini"
"$keys" bind "$work/empty/Korvaneconfig.ini" </dev/null >"$work/out" 2>"$work/err"
[ $? -eq 1 ] && grep -q "^Stopped: nothing was saved" "$work/out" || fail "bind stopped in an empty folder: $(cat "$work/out" "$work/err")"
[ -z "$(ls -A "$work/empty")" ] || fail "bind stopped in an empty folder: left $(ls -A "$work/empty" | tr '\n' ' ')"
# A key file a replace on Windows stopped half way left aside, alone: the
# doctor names it, and set puts it back before its change.
cp "$sample" "$work/empty/Korvaneconfig.ini.k3x9q0m2ab.old"
check "the doctor, an aside copy" 1 "but Korvaneconfig.ini.k3x9q0m2ab.old is there: the key file itself" -- \
  "$keys" "$work/empty/Korvaneconfig.ini"
check "set, an aside copy" 0 "" -- "$keys" set "$work/empty/Korvaneconfig.ini" Clutch=Ctrl
tr '\n' ' ' <"$work/out" | grep -q "^Put back .*Korvaneconfig.ini from Korvaneconfig.ini.k3x9q0m2ab.old" ||
  fail "set, an aside copy: does not say it put it back"
[ "$(ls -A "$work/empty")" = Korvaneconfig.ini ] && [ "$(bindings "$work/empty/Korvaneconfig.ini" | sed -n 3p)" = "Clutch=17" ] ||
  fail "set, an aside copy: not put back with the change"
rm -rf "$work/empty"
# Allowed: a swap of two keys, the unused shift keys on W, and a change that
# leaves a problem the file had already.
printf 'Clutch=87\nFirstGear=49\nSecondGear=50\nThirdGear=51\nFourthGear=52\n' >"$work/w.ini"
bindings "$work/w.ini" >"$work/before"
check "set swaps two gears" 0 "" -- "$keys" set "$work/w.ini" FirstGear=2 SecondGear=1 UpShift=w
check "set keeps a problem it did not make" 0 "" -- "$keys" set "$work/w.ini" FourthGear=5
expect_bindings "set swaps and keeps" "$work/w.ini" FirstGear=50 SecondGear=49 UpShift=87 FourthGear=53
grep -q '^warning: Clutch is 87 ("W"), the accelerate key' "$work/out" || fail "set does not print the doctor's warning after"
# --force saves what set refuses, and the doctor's verdict says what is wrong.
check "set --force" 0 "" -- "$keys" set --force "$work/Korvaneconfig.ini" Clutch=w
grep -q '^Not OK: ' "$work/out" || fail "set --force: no doctor's verdict"
[ "$(bindings "$work/Korvaneconfig.ini" | sed -n 3p)" = "Clutch=87" ] || fail "set --force: not saved"
cp "$work/Korvaneconfig.ini" "$work/copy"
usage_error "an unknown option of set" "unknown option '--forse'" set --forse "$work/Korvaneconfig.ini" Clutch=w
# To Windows the generic Shift is down while Left Shift is: one key, refused.
printf 'Clutch=160\nFirstGear=49\nSecondGear=50\nThirdGear=51\nFourthGear=52\n' >"$work/sides.ini"
cp "$work/sides.ini" "$work/sides.copy"
check "set a gear on Shift, the clutch on Left Shift" 2 \
  "will not set FourthGear to 16 (Shift): it is Clutch's key too (to Windows, Shift is down while Left Shift is)" -- \
  "$keys" set "$work/sides.ini" FourthGear=Shift
untouched "set a gear on Shift, the clutch on Left Shift" "$work/sides.ini" "$work/sides.copy"
check "set a gear on Right Shift, the clutch on Left Shift" 0 "" -- "$keys" set "$work/sides.ini" FourthGear=RShift
# A file whose name begins with a dash goes after --, for set, bind and the
# doctor; a folder that is not there is named so, nothing made.
cp "$sample" "$work/-dash.ini"
(cd "$work" && "$keys" set -- -dash.ini Clutch=Ctrl >"$work/out" 2>"$work/err") || fail "set -- -dash.ini: exit status $?"
[ "$(bindings "$work/-dash.ini" | sed -n "s/^Clutch=//p")" = 17 ] || fail "set -- -dash.ini: not saved"
(cd "$work" && printf 'alt\n\n\n\n\n' | "$keys" bind -- -dash.ini >"$work/out" 2>"$work/err") || fail "bind -- -dash.ini: exit status $?"
[ "$(bindings "$work/-dash.ini" | sed -n "s/^Clutch=//p")" = 18 ] || fail "bind -- -dash.ini: not saved"
(cd "$work" && "$keys" -- -dash.ini >"$work/out" 2>"$work/err")
grep -q "^Changed\|Clutch=18" "$work/out" || fail "the doctor, -- -dash.ini: not explained"
rm -f "$work"/-dash.ini*
check "set in a folder that is not there" 1 "its folder is not there; check the path, or make the folder first; nothing was made" -- \
  "$keys" set "$work/nosuch/Korvaneconfig.ini" Clutch=Ctrl
[ ! -e "$work/nosuch" ] || fail "set in a folder that is not there: made it"

# bind, typing key names: W and the Right arrow are refused and asked again,
# the two gears swap keys, Enter keeps.
cp "$sample" "$work/Korvaneconfig.ini"
bindings "$work/Korvaneconfig.ini" >"$work/before"
printf 'ctrl\nw\nright\n2\n1\n\nnumpad4\n' | "$keys" bind "$work/Korvaneconfig.ini" >"$work/out" 2>"$work/err"
[ $? -eq 0 ] || fail "bind: exit status $?"
expect_bindings "bind" "$work/Korvaneconfig.ini" Clutch=17 FirstGear=50 SecondGear=49 FourthGear=100
grep -q '"W", code 87, cannot be used: it is the game'\''s accelerate key' "$work/out" || fail "bind took W"
grep -q 'Right arrow, code 39, cannot be used: it is the plugin'\''s switch' "$work/out" || fail "bind took the Right arrow"
grep -q "Type the key's name for the clutch (now Shift, code 16; Enter keeps it): " "$work/out" || fail "bind does not ask for the clutch by its current key"
grep -q 'kept "3", code 51' "$work/out" || fail "bind did not keep the third gear on Enter"
# A key already chosen for another, and a kept key that another now has, are asked again.
cp "$sample" "$work/Korvaneconfig.ini"
printf '\nshift\nq\n\n\n\n' | "$keys" bind "$work/Korvaneconfig.ini" >"$work/out" 2>&1
grep -q 'Shift, code 16, cannot be used: it is Clutch.s key too' "$work/out" || fail "bind took a key used twice"
cp "$sample" "$work/Korvaneconfig.ini"
printf '2\n\n\nq\n\n\n' | "$keys" bind "$work/Korvaneconfig.ini" >"$work/out" 2>&1
grep -q '"2", code 50, cannot stay: it is Clutch.s key too' "$work/out" || fail "bind kept a key the clutch now has"
expect_bindings "bind, asked again" "$work/Korvaneconfig.ini" Clutch=50 SecondGear=81
# Esc, or the end of the input, stops and leaves the file as it was.
cp "$work/Korvaneconfig.ini" "$work/copy"
for input in 'shift\nesc\n' 'shift\n1\n'; do
  printf "$input" | "$keys" bind "$work/Korvaneconfig.ini" >"$work/out" 2>&1
  [ $? -eq 1 ] || fail "bind stopped by '$input': exit status not 1"
  grep -q "Stopped: .*Korvaneconfig.ini is left as it was" "$work/out" || fail "bind stopped by '$input': no word of it"
  untouched "bind stopped by '$input'" "$work/Korvaneconfig.ini" "$work/copy"
done
# A hex code outside the key range, typed to bind: explained as set does, asked again.
printf '0x1FF\nesc\n' | "$keys" bind "$work/fresh.ini" >"$work/out" 2>&1
grep -qF "'0x1FF' is not a key code: hex codes go from 0x01 to 0xFE. Try again: " "$work/out" ||
  { fail "bind on a hex code outside the range: not explained"; cat "$work/out" >&2; }

# A new file: no current key to keep, and stopping never says it is left as it was.
printf 'shift\n\nesc\n' | "$keys" bind "$work/fresh.ini" >"$work/out" 2>&1
grep -q "Type the key's name for first gear (none yet; Enter skips it): skipped, still none" "$work/out" ||
  fail "bind on a new file: Enter does not skip"
grep -q "Stopped: nothing was saved, and .*fresh.ini was not made" "$work/out" || fail "bind on a new file: not stopped as such"
grep -q "Enter keeps it\|left as it was" "$work/out" && fail "bind on a new file: speaks of keeping what is not there"
[ ! -e "$work/fresh.ini" ] || fail "bind on a new file: made it after Esc"

# "help" where the file goes, and --force after the file: the mistake and
# where the word goes; no file named help is made.
(
  cd "$work" || exit 1
  mistake "set help" "'help' is no key file: for the help, give korvane-keys help; for a file named help, give ./help" -- \
    "$keys" set help Clutch=Ctrl
  mistake "bind help" "'help' is no key file" -- "$keys" bind help
  [ ! -e help ] || fail "set help: a file named help was made"
  exit $failures
) || failures=$((failures + $?))
cp "$sample" "$work/force.ini"
mistake "--force after the file" "--force goes before the key file: korvane-keys set --force FILE NAME=KEY..." -- \
  "$keys" set "$work/force.ini" --force Clutch=Ctrl
untouched "--force after the file" "$work/force.ini" "$sample"
rm -f "$work/force.ini"*

# The report to a full disk: a change that was saved says so, with the
# reason of the write that failed (exit 3); a file left as it was, exit 1.
if [ -w /dev/full ]; then
  cp "$sample" "$work/full.ini"
  check "set with its report to a full disk" 3 "^korvane-keys: the change to '$work/full.ini' is saved, but its report cannot be written to standard output: No space left on device$" -- \
    bash -c '"$@" >/dev/full' - "$keys" set "$work/full.ini" Clutch=Ctrl
  [ "$(bindings "$work/full.ini" | sed -n 3p)" = Clutch=17 ] || fail "set with its report to a full disk: not saved"
  check "set changing nothing, its report to a full disk" 1 "^korvane-keys: cannot write standard output: No space left on device$" -- \
    bash -c '"$@" >/dev/full' - "$keys" set "$work/full.ini" Clutch=Ctrl
  rm -f "$work/full.ini"*
fi

# The failures of set and bind pinned nowhere else, one a row: NAME | STATUS |
# what standard error holds (empty: nothing) | what standard output holds
# (empty: nothing; *: anything) | the run, in $work/t, whose key file
# Korvaneconfig.ini (when there is one) must end as it began. As root, a folder
# that takes no file is one an ordinary user may not write.
user=()
[ "$(id -u)" -eq 0 ] && user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
export keys sample user_run="${user[*]}"
while IFS='|' read -r name status err out run; do
  rm -rf "$work/t" && mkdir "$work/t" && chmod 755 "$work/t"
  (cd "$work/t" && bash -c "$run") >"$work/out" 2>"$work/err"
  got=$?
  [ "$got" -eq "$status" ] || fail "$name: exit status $got, expected $status"
  if [ -z "$err" ]; then [ ! -s "$work/err" ]; else grep -qF -- "$err" "$work/err"; fi ||
    { fail "$name: standard error is not '$err'"; cat "$work/err" >&2; }
  case $out in
  '*') ;;
  '') [ ! -s "$work/out" ] || { fail "$name: standard output is not empty"; cat "$work/out" >&2; } ;;
  *) grep -qF -- "$out" "$work/out" || { fail "$name: standard output lacks '$out'"; cat "$work/out" >&2; } ;;
  esac
  [ ! -e "$work/t/Korvaneconfig.ini" ] || cmp -s "$work/t/Korvaneconfig.ini" "$sample" || fail "$name: the file changed"
  [ -z "$(cd "$work/t" && ls -A | grep -v '^Korvaneconfig\.ini$\|\.lock$\|^locked$\|^other\.ini$\|\.bak')" ] ||
    fail "$name: left $(ls -A "$work/t" | tr '\n' ' ')"
done <<'EOF'
bind, a new file in a folder that takes no file: refused before it asks|1|korvane-keys: cannot change key file 'locked/Korvaneconfig.ini': Permission denied: you may not make files in its folder, which saving it safely needs; ask the folder's owner, or change it as the user the folder belongs to; nothing was made||mkdir -m 555 locked && printf 'ctrl\n' | $user_run "$keys" bind locked/Korvaneconfig.ini
Ctrl+C at a question of bind: stopped as at Esc|1||Stopped: Korvaneconfig.ini is left as it was.|cp "$sample" Korvaneconfig.ini && mkfifo answers && { env --default-signal=INT "$keys" bind Korvaneconfig.ini <answers & } && exec 7>answers && sleep 0.5 && kill -INT $! && wait $!; status=$?; rm answers; exit $status
a file with other names, every name of its copy taken|1|korvane-keys: cannot save key file 'Korvaneconfig.ini': cannot keep a copy of it: every name from .bak to .bak.999 is taken; remove the copies you no longer need; it is left as it was||cp "$sample" Korvaneconfig.ini && ln Korvaneconfig.ini other.ini && touch Korvaneconfig.ini.bak Korvaneconfig.ini.bak.{1..999} && "$keys" set Korvaneconfig.ini Clutch=Ctrl
EOF

# The doctor's one block of advice, run by a shell as printed: one set line,
# which exits 0 and leaves the two gears on one key to the one bind line, for
# a folder whose name needs quotes. The program is named as it was started:
# here by its full path; in its own folder ./korvane-keys; found on PATH by
# its name.
mkdir -p "$work/My Games (it's)"
printf 'Clutch=Shift\nFirstGear=1\nSecondGear=2\nThirdGear=3\nFourthGear=3\n' >"$work/My Games (it's)/Korvaneconfig.ini"
"$keys" "$work/My Games (it's)/Korvaneconfig.ini" >"$work/out" 2>"$work/err"
[ "$(grep -c "^$keys set " "$work/out")" -eq 1 ] && [ "$(grep -c "^$keys bind " "$work/out")" -eq 1 ] &&
  [ "$(grep -c 'korvane-keys' "$work/out")" -eq 2 ] || fail "the doctor's advice is not one set and one bind"
advice=$(grep "^$keys set " "$work/out")
bindings "$work/My Games (it's)/Korvaneconfig.ini" >"$work/before"
(cd "$work" && sh -c "$advice") >"$work/out" 2>"$work/err" || fail "the printed set command failed: $advice"
expect_bindings "the printed set command" "$work/My Games (it's)/Korvaneconfig.ini" Clutch=16 FirstGear=49 SecondGear=50 ThirdGear=3 FourthGear=3
mkdir "$work/tool" && cp "$keys" "$work/tool/" && printf 'Clutch=16\nFirstGear=1\n' >"$work/tool/Korvaneconfig.ini"
(cd "$work/tool" && ./korvane-keys Korvaneconfig.ini) >"$work/out" 2>&1
grep -qx "./korvane-keys set Korvaneconfig.ini FirstGear=1" "$work/out" || fail "in its own folder: not ./korvane-keys"
(cd "$work" && PATH=$work/tool:$PATH korvane-keys tool/Korvaneconfig.ini) >"$work/out" 2>&1
grep -qx "korvane-keys set tool/Korvaneconfig.ini FirstGear=1" "$work/out" || fail "found on PATH: not korvane-keys by its name"

finish "korvane-keys set and bind"
