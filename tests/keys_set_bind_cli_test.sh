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
# Only the clutch's and the first gear's lines differ, and one line is added at the end.
diff <(sed "${clutch_line}d;${first_line}d" "$sample") \
  <(sed "${clutch_line}d;${first_line}d;${end_line}d" "$work/Korvaneconfig.ini") >/dev/null ||
  fail "set changed lines it was not asked to"
[ "$(sed -n "${clutch_line}p;${first_line}p" "$work/Korvaneconfig.ini")" = $'Clutch=160\nFirstGear=112' ] ||
  fail "set did not rewrite the clutch's and the first gear's lines"
[ ! -e "$work/Korvaneconfig.ini.new" ] && [ ! -e "$work/Korvaneconfig.ini.bak" ] || fail "set left a temporary file or a copy"

# Asked for what the file holds already: nothing is written.
cp "$work/Korvaneconfig.ini" "$work/copy"
check "set to the same key" 0 "" -- "$keys" set "$work/Korvaneconfig.ini" Clutch=0xA0
grep -q "^Nothing to change in" "$work/out" || fail "set to the same key: does not say so"
untouched "set to the same key" "$work/Korvaneconfig.ini" "$work/copy"

# CR LF: every line of the changed file still ends with CR LF, and the rest stays.
crlf=$source/tests/keyfiles/worked_example_crlf.ini
cp "$crlf" "$work/crlf.ini"
printf '\r\n' >>"$work/crlf.ini" # its last line had none
bindings "$work/crlf.ini" >"$work/before"
check "set on a CR LF file" 0 "" -- "$keys" set "$work/crlf.ini" ThirdGear=3 DownShift=Down
expect_bindings "set on a CR LF file" "$work/crlf.ini" ThirdGear=51 DownShift=40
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

# bind, typing key names: W and the Right arrow are refused, Enter keeps.
bindings "$work/Korvaneconfig.ini" >"$work/before"
printf 'ctrl\nw\nright\nq\n\nF3\nnumpad4\n' | "$keys" bind "$work/Korvaneconfig.ini" >"$work/out" 2>"$work/err"
[ $? -eq 0 ] || fail "bind: exit status $?"
expect_bindings "bind" "$work/Korvaneconfig.ini" Clutch=17 FirstGear=81 ThirdGear=114 FourthGear=100
grep -q 'it is the accelerate key' "$work/out" || fail "bind took W"
grep -q 'it switches the gearbox off and on' "$work/out" || fail "bind took the Right arrow"
grep -q 'kept 50 ("2")' "$work/out" || fail "bind did not keep the second gear on Enter"
# A key already used is warned of.
printf '\n\nq\n\n\n' | "$keys" bind "$work/Korvaneconfig.ini" >"$work/out" 2>&1
grep -q 'warning: "Q" is also FirstGear' "$work/out" || fail "bind did not warn of a key used twice"
# Esc, or the end of the input, stops and leaves the file as it was.
cp "$work/Korvaneconfig.ini" "$work/copy"
for input in 'shift\nesc\n' 'shift\n1\n'; do
  printf "$input" | "$keys" bind "$work/Korvaneconfig.ini" >"$work/out" 2>&1
  [ $? -eq 1 ] || fail "bind stopped by '$input': exit status not 1"
  grep -q "left as it was" "$work/out" || fail "bind stopped by '$input': no word of it"
  untouched "bind stopped by '$input'" "$work/Korvaneconfig.ini" "$work/copy"
done

finish "korvane-keys set and bind"
