#!/usr/bin/env bash
# korvane-keys set flushes in the order that keeps the key file whole: the
# temporary before it takes the file's name, the folder after; a file written
# in place (it has other names) only once its backup, with the file's mode,
# is on disk, name and all. A flush that fails is never reported as saved,
# and a backup goes again once a failed write in place is put back. The
# calls are seen, and the failures made, by a library preloaded into it.
# usage: keys_save_faults_test.sh KORVANE_SIM KORVANE_KEYS FAULT_SHIM SOURCE_DIR
set -u
sim=$1 keys=$2 shim=$3 source=$4
. "$(dirname "$0")/cli_check.sh"
sample=$source/dist/Korvaneconfig.ini
ini=$work/Korvaneconfig.ini
log=$work/calls
code() { "$sim" keys "${2:-$ini}" | sed -n "s/^$1=//p"; }
fresh() { rm -rf "$work"/Korvaneconfig* "$work/d" && mkdir "$work/d" && cp "$sample" "$ini"; }
# faulty N ARGS...: korvane-keys under the shim, its flush number N failing (0: none).
faulty() {
  local flush=$1
  shift
  rm -f "$log"
  # Under AddressSanitizer the shim comes before its runtime, which is then told not to mind.
  env LD_PRELOAD="$shim" KORVANE_FAULT_LOG="$log" KORVANE_FAULT_FSYNC="$flush" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" "$keys" "$@"
}
# The calls of the last run, the work folder as W and each temporary as TMP.
calls() { sed "s|$work|W|g; s|\.[a-z0-9]\{10\}\.tmp|.TMP|g" "$log" | tr '\n' ';'; }
# only_names WHAT NAME...: the folder holds exactly these names, a lock file neither.
only_names() {
  local what=$1
  shift
  [ "$(cd "$work" && ls -A | grep -v '^out$\|^err$\|^calls$' | sort | tr '\n' ' ')" = "$(printf '%s\n' "$@" | sort | tr '\n' ' ')" ] ||
    fail "$what: the folder holds $(cd "$work" && ls -A | tr '\n' ' ')"
}

# The order of the flushes and the renames, for a file replaced, a file
# made, and a file written in place after its backup.
fresh
check "a replaced file" 0 "" -- faulty 0 set "$ini" Clutch=Ctrl
[ "$(calls)" = "fsync W/Korvaneconfig.ini.TMP;exchange W/Korvaneconfig.ini.TMP W/Korvaneconfig.ini;fsync W;" ] ||
  fail "a replaced file: $(calls)"
rm "$ini"
check "a new file" 0 "" -- faulty 0 set "$ini" Clutch=Ctrl
[ "$(calls)" = "fsync W/Korvaneconfig.ini.TMP;link W/Korvaneconfig.ini.TMP W/Korvaneconfig.ini;fsync W;" ] ||
  fail "a new file: $(calls)"
fresh
ln "$ini" "$work/d/other.ini"
chmod 604 "$ini"
check "a file written in place" 0 "" -- faulty 0 set "$ini" Clutch=Ctrl
[ "$(calls)" = "fsync W/Korvaneconfig.ini.TMP;fsync W/Korvaneconfig.ini.bak;fsync W;fsync W/Korvaneconfig.ini;" ] ||
  fail "a file written in place: $(calls)"
[ "$(stat -c %a "$ini.bak")" = 604 ] || fail "a file written in place: the backup's mode is $(stat -c %a "$ini.bak")"
cmp -s "$ini.bak" "$sample" || fail "a file written in place: the backup is not the old file"

# A flush that fails: never "Changed", never exit 0. The temporary's: the
# file as it was, nothing left. The folder's, after the rename: the change
# is saved but not yet on disk, exit 3.
fresh
check "the temporary's flush fails" 1 "cannot save key file '$ini': Input/output error; it is left as it was" -- \
  faulty 1 set "$ini" Clutch=Ctrl
cmp -s "$ini" "$sample" || fail "the temporary's flush fails: the file changed"
grep -q "Changed" "$work/out" && fail "the temporary's flush fails: reported as changed"
only_names "the temporary's flush fails" Korvaneconfig.ini d
check "the folder's flush fails" 3 "^korvane-keys: the change to '$ini' is saved, but not yet on disk: Input/output error$" -- \
  faulty 2 set "$ini" Clutch=Ctrl
grep -q "Changed" "$work/out" && fail "the folder's flush fails: reported as changed"
# A new file whose flush fails: nothing was made, never "left as it was".
rm "$ini"
check "a new file's flush fails" 1 "cannot save key file '$ini': Input/output error; nothing was made$" -- \
  faulty 1 set "$ini" Clutch=Ctrl
[ ! -e "$ini" ] || fail "a new file's flush fails: made"

# Written in place, its flush fails: the old bytes are put back, the backup
# goes again, and the file is as it was. The backup's own flush fails:
# nothing is written.
for flush in 2 4; do
  fresh
  ln "$ini" "$work/d/other.ini"
  check "in place, flush $flush fails" 1 "Input/output error; it is left as it was" -- \
    faulty $flush set "$ini" Clutch=Ctrl
  cmp -s "$ini" "$sample" || fail "in place, flush $flush fails: the file changed"
  only_names "in place, flush $flush fails" Korvaneconfig.ini d
done

# Another program at the worst moments, played by the shim (KORVANE_FAULT_AT
# and KORVANE_FAULT_RUN): each is seen, and the file says what became of it.
being_written="another program is writing the key file; run the command again when it is done; it is left as it was"
# An editor that renames its file over the key file once the copy is made:
# the last look before the commit sees it, and the editor's change stays.
fresh
sed 's/^SecondGear=.*/SecondGear=99/' "$sample" >"$work/d/editor.ini"
cp "$work/d/editor.ini" "$work/d/editor.copy"
KORVANE_FAULT_AT=fsync:1 KORVANE_FAULT_RUN="mv '$work/d/editor.ini' '$ini'" \
  check "an editor renames over the file before the commit" 1 "$being_written" -- faulty 0 set "$ini" Clutch=Ctrl
cmp -s "$ini" "$work/d/editor.copy" || fail "an editor renames over the file before the commit: its change was lost"
only_names "an editor renames over the file before the commit" Korvaneconfig.ini d
# An editor that renames its file over the key file at the commit itself,
# after the last look: the exchange swaps out the editor's file, not the one
# watched, and swaps it back; the editor's change stays, nothing is left.
fresh
sed 's/^SecondGear=.*/SecondGear=98/' "$sample" >"$work/d/editor.ini"
cp "$work/d/editor.ini" "$work/d/editor.copy"
KORVANE_FAULT_AT=rename:1 KORVANE_FAULT_RUN="mv '$work/d/editor.ini' '$ini'"   check "an editor renames over the file at the commit" 1 "$being_written" -- faulty 0 set "$ini" Clutch=Ctrl
cmp -s "$ini" "$work/d/editor.copy" || fail "an editor renames over the file at the commit: its change was lost"
only_names "an editor renames over the file at the commit" Korvaneconfig.ini d
# Where no lease can be had: a program that changes bytes in place, same
# size, and sets the time back is seen by the file's digest alone.
fresh
sed 's/^Clutch=16/Clutch=18/' "$sample" >"$work/d/other.copy"
KORVANE_FAULT_NO_LEASE=1 KORVANE_FAULT_AT=fsync:1 \
  KORVANE_FAULT_RUN="touch -r '$ini' '$work/d/stamp' && cat '$work/d/other.copy' >'$ini' && touch -r '$work/d/stamp' '$ini'" \
  check "no lease, a same-size change with the same time" 1 "$being_written" -- faulty 0 set "$ini" FirstGear=F1
cmp -s "$ini" "$work/d/other.copy" || fail "no lease, a same-size change with the same time: its change was lost"
# Where no lease can be had, a program that has the file open to write is
# still seen, as /proc shows it: the save stops with the file as it was.
fresh
mkfifo "$work/d/hold"
python3 "$source/tests/hold_file.py" write "$ini" <"$work/d/hold" >"$work/d/held" &
holder=$!
exec 7>"$work/d/hold"
until [ -s "$work/d/held" ]; do sleep 0.05; done
KORVANE_FAULT_NO_LEASE=1 check "no lease, a writer with the file open" 1 "$being_written" -- faulty 0 set "$ini" Clutch=Ctrl
exec 7>&-
wait $holder
cmp -s "$ini" "$sample" || fail "no lease, a writer with the file open: the file changed"
# A program that opens the file to write at the rename itself: saved, but
# that program's change is not in the file, exit 3.
fresh
KORVANE_FAULT_AT=rename:1 KORVANE_FAULT_RUN=": >>'$ini'" \
  check "a writer at the rename" 3 "is saved, but another program opened the old file to write it at that moment" -- \
  faulty 0 set "$ini" Clutch=Ctrl
[ "$(code Clutch)" = 17 ] || fail "a writer at the rename: the change is not saved"
# A program that writes the file once its backup is made, before the write
# in place: the write stops, the file is that program's, no backup is left.
fresh
ln "$ini" "$work/d/other.ini"
KORVANE_FAULT_AT=fsync:2 KORVANE_FAULT_RUN="echo 'UpShift=65' >>'$ini'" \
  check "a writer before the write in place" 1 "$being_written" -- faulty 0 set "$ini" Clutch=Ctrl
[ "$(tail -n 1 "$ini")" = UpShift=65 ] && [ "$(code Clutch)" = 16 ] ||
  fail "a writer before the write in place: not that program's file"
only_names "a writer before the write in place" Korvaneconfig.ini d

# Closing standard output fails at the end (a deferred write error): after a
# save it is the change saved but its report not (exit 3); with nothing
# saved, the plain failure to write (exit 1).
fresh
KORVANE_FAULT_FCLOSE_STDOUT=1 check "closing standard output fails after the save" 3 \
  "^korvane-keys: the change to '$ini' is saved, but its report cannot be written to standard output: Input/output error$" -- \
  faulty 0 set "$ini" Clutch=Ctrl
[ "$(code Clutch)" = 17 ] || fail "closing standard output fails after the save: the change is not saved"
KORVANE_FAULT_FCLOSE_STDOUT=1 check "closing standard output fails, nothing saved" 1 \
  "^korvane-keys: cannot write standard output: Input/output error$" -- faulty 0 set "$ini" Clutch=Ctrl

finish "korvane-keys set flushes in order, never calls a failed flush saved, and sees another program at the save"
