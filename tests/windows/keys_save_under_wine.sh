#!/usr/bin/env bash
# korvane-keys.exe set saves safely under Wine: a file the game holds open is
# written in place after a copy under a free name (a player's own .bak, and
# the copy of an earlier save, kept), a holder that shares no reads or no
# writes is named with what to do, a symlink stays a link, a hard-linked
# file changes for all its names, a read-only file is refused with its
# attribute left as it is, a folder and a FIFO are refused at once, two
# writers at once never lose a change, and an ordinary user saves their own
# file but not another user's; each step of the save failed in turn says
# what became of the file.
# usage: keys_save_under_wine.sh PREFIX WINDOWS_BIN WINDOWS_TEST_BIN LINUX_KORVANE_SIM SOURCE_DIR WORK_DIR
. "$(dirname "$0")/keys_wine_test.sh" "$@"
held_set() { wine "$test_bin/key_file_hold_check.exe" Korvaneconfig.ini "$keys" set Korvaneconfig.ini "$@"; }

# Each step of the save failed in turn through its file system (the rows of
# tests/save_seam), as the Linux build's unit test does.
wine "$test_bin/key_file_save_check.exe" seam >seam.out 2>&1 ||
  { fail "the save's rows: exit status $?"; sed 's/^FAIL/  FAIL/' seam.out >&2; }

# Held open, beside a player's own .bak: the copy goes to .bak.1, and the
# next save in the same game session to .bak.2.
cp "$sample" Korvaneconfig.ini
echo "the player's own" >Korvaneconfig.ini.bak
held_set Clutch=Ctrl >held1.out 2>&1 || fail "held, first save: exit status $?"
held_set Clutch=Alt >held2.out 2>&1 || fail "held, second save: exit status $?"
[ "$(code Clutch Korvaneconfig.ini)" = 18 ] || fail "held: the second save is not in the file"
[ "$(cat Korvaneconfig.ini.bak)" = "the player's own" ] || fail "held: the player's .bak was overwritten"
cmp -s Korvaneconfig.ini.bak.1 "$sample" || fail "held: .bak.1 is not the file before the first save"
[ "$(code Clutch Korvaneconfig.ini.bak.2)" = 17 ] || fail "held: .bak.2 is not the file before the second save"
tr -s '\r\n' ' ' <held1.out | grep -qF "Another program (perhaps the game) has the file open, so it was written in place, the old one kept as Korvaneconfig.ini.bak.1. If that program is the game" ||
  { fail "held: the first copy is not named"; cat held1.out >&2; }
tr -s '\r\n' ' ' <held2.out | grep -qF "Another program (perhaps the game) has the file open, so it was written in place, the old one kept as Korvaneconfig.ini.bak.2. If that program is the game" ||
  { fail "held: the second copy is not named"; cat held2.out >&2; }
[ "$(ls -A | grep -vc '\.out$\|\.lock$')" -eq 4 ] || fail "held: left behind: $(ls -A | tr '\n' ' ')"
rm -f Korvaneconfig.ini*

# Held by another program with a share mode of its own (r read, w write, d
# delete): one that shares reads and writes lets the save through, written in
# place unless it shares deletion too; one that lets no one write the file, or
# no one read it, stops every save, which says so and what to do, and leaves
# the file as it was. The doctor reads it unless no one may read it, and
# then says so too (exit DOCTOR).
blocked="; close that program, or save again after the game has ended; it is left as it was"
unread="korvane-keys: cannot open key file 'Korvaneconfig.ini': Sharing violation: another program (perhaps the game) has it open and lets no one read it; close that program, or run korvane-keys again after the game has ended"
while read -r share doctor status words; do
  cp "$sample" Korvaneconfig.ini
  wine "$test_bin/key_file_hold_check.exe" --share=$share Korvaneconfig.ini "$keys" Korvaneconfig.ini >share.out 2>&1
  got=$?
  [ $got -eq $doctor ] || fail "the doctor, held sharing $share: exit status $got"
  if [ $doctor -eq 1 ]; then
    tr -d '\r' <share.out | grep -qxF "$unread" || { fail "the doctor, held sharing $share: no '$unread'"; cat share.out >&2; }
  fi
  wine "$test_bin/key_file_hold_check.exe" --share=$share Korvaneconfig.ini "$keys" set Korvaneconfig.ini Clutch=Ctrl >share.out 2>&1
  got=$?
  [ $got -eq $status ] || fail "held sharing $share: exit status $got"
  words=${words/BLOCKED/$blocked}
  tr -s '\r\n' ' ' <share.out | grep -qF "$words" || { fail "held sharing $share: no '$words'"; cat share.out >&2; }
  if [ $status -eq 0 ]; then
    [ "$(code Clutch Korvaneconfig.ini)" = 17 ] || fail "held sharing $share: not saved"
  else
    cmp -s Korvaneconfig.ini "$sample" || fail "held sharing $share: the file changed"
    [ "$(ls -A | grep -vc '\.out$\|\.lock$')" -eq 1 ] || fail "held sharing $share: left behind: $(ls -A | tr '\n' ' ')"
  fi
  rm -f Korvaneconfig.ini*
done <<'EOF'
rwd 0 0 Changed Korvaneconfig.ini:
rw 0 0 Another program (perhaps the game) has the file open, so it was written in place, the old one kept as Korvaneconfig.ini.bak.
w 1 1 korvane-keys: cannot change key file 'Korvaneconfig.ini': Sharing violation: another program (perhaps the game) has it open and lets no one read itBLOCKED
wd 1 1 korvane-keys: cannot change key file 'Korvaneconfig.ini': Sharing violation: another program (perhaps the game) has it open and lets no one read itBLOCKED
r 0 1 korvane-keys: cannot change key file 'Korvaneconfig.ini': Sharing violation: another program (perhaps the game) has it open and lets no one write itBLOCKED
rd 0 1 korvane-keys: cannot change key file 'Korvaneconfig.ini': Sharing violation: another program (perhaps the game) has it open and lets no one write itBLOCKED
- 1 1 korvane-keys: cannot change key file 'Korvaneconfig.ini': Sharing violation: another program (perhaps the game) has it open and lets no one write itBLOCKED
EOF

# A symlinked key file (Wine follows a Unix link): the link stays a link and
# the file it names changes. A hard-linked one: written in place for every
# name, after a copy.
mkdir real
cp "$sample" real/Korvaneconfig.ini
ln -s real/Korvaneconfig.ini Korvaneconfig.ini
wine "$keys" set Korvaneconfig.ini Clutch=Ctrl >link.out 2>&1 || fail "a symlinked file: exit status $?"
[ -L Korvaneconfig.ini ] || fail "a symlinked file: the link was replaced by a file"
[ "$(code Clutch real/Korvaneconfig.ini)" = 17 ] || fail "a symlinked file: the file it names is unchanged"
[ "$(ls -A real | grep -v '\.lock$')" = Korvaneconfig.ini ] || fail "a symlinked file: left $(ls -A real | tr '\n' ' ')"
rm -rf real Korvaneconfig.ini*
# A link to nothing: refused as a mistake, never replaced by a file.
ln -s missing.ini Korvaneconfig.ini
wine "$keys" set Korvaneconfig.ini Clutch=Ctrl >dangling.out 2>&1
got=$?
[ $got -eq 2 ] || fail "a link to nothing: exit status $got"
grep -qF "it is a symbolic link to a file that does not exist" dangling.out ||
  { fail "a link to nothing: not refused"; cat dangling.out >&2; }
[ -L Korvaneconfig.ini ] && [ ! -e missing.ini ] || fail "a link to nothing: replaced or made"
rm -f Korvaneconfig.ini*

# The mode under Wine: a Windows program cannot set one, so the saved file
# has the mode Wine gives a file it makes (0666 less the umask), as the docs say.
for mode in 600 640 755; do
  cp "$sample" Korvaneconfig.ini
  chmod $mode Korvaneconfig.ini
  (umask 022 && wine "$keys" set Korvaneconfig.ini Clutch=Ctrl >mode.out 2>&1) || fail "mode $mode: exit status $?"
  [ "$(stat -c %a Korvaneconfig.ini)" = 644 ] || fail "mode $mode: now $(stat -c %a Korvaneconfig.ini), not as the docs say"
  rm -f Korvaneconfig.ini*
done
cp "$sample" Korvaneconfig.ini
ln Korvaneconfig.ini other.ini
wine "$keys" set Korvaneconfig.ini Clutch=Alt >hard.out 2>&1 || fail "a hard-linked file: exit status $?"
[ "$(code Clutch other.ini)" = 18 ] || fail "a hard-linked file: its other name has the old keys"
cmp -s Korvaneconfig.ini.bak "$sample" || fail "a hard-linked file: no copy of the old file"
tr -d '\r\n' <hard.out | grep -qF "written in place for all of them,the old one kept as Korvaneconfig.ini.bak." ||
  { fail "a hard-linked file: the copy is not named"; cat hard.out >&2; }
rm -f Korvaneconfig.ini* other.ini

# refused NAME REASON FILE: exit 1 with REASON, the file as it was.
refused() {
  [ -f "$3" ] && cp "$3" copy
  timeout 60 wine "$keys" set "$3" Clutch=Ctrl >refused.out 2>&1
  local got=$?
  [ "$got" -eq 1 ] || fail "$1: exit status $got"
  grep -qF "$2" refused.out || { fail "$1: no '$2'"; cat refused.out >&2; }
  [ -f "$3" ] && { cmp -s "$3" copy || fail "$1: the file changed"; }
  rm -f copy
}
# Read-only (Wine shows a file without write bits as read-only): never cleared.
cp "$sample" Korvaneconfig.ini
chmod 444 Korvaneconfig.ini
refused "a read-only file" "it is read-only: clear Read-only in its Properties" Korvaneconfig.ini
[ "$(stat -c %a Korvaneconfig.ini)" = 444 ] || fail "a read-only file: its attribute was cleared"
rm -f Korvaneconfig.ini
mkdir folder.ini
refused "a folder" "it is a folder, not a file" folder.ini
mkfifo fifo.ini
refused "a FIFO" "it is not a regular file" fifo.ini
# Windows device names, with or without an extension, in any case.
for device in CON LPT1 PRN aux.ini Com3.txt NUL; do
  refused "the device $device" "it is not a regular file" $device
  timeout 60 wine "$keys" $device >doctor.out 2>&1
  grep -qF "cannot read key file '$device': it is not a regular file" doctor.out ||
    { fail "the doctor on $device: not refused"; cat doctor.out >&2; }
done
[ -z "$(ls -A | grep -i '^con\|^lpt\|^prn\|^aux\|^com\|^nul')" ] || fail "device names: made $(ls -A | tr '\n' ' ')"
timeout 60 wine "$keys" fifo.ini >doctor.out 2>&1
grep -qF "cannot read key file 'fifo.ini': it is not a regular file" doctor.out ||
  { fail "the doctor on a FIFO: not refused"; cat doctor.out >&2; }

# SIGINT, which Wine hands on to the program as Ctrl+C, once it runs and
# before its commit: it stops with the file as it was, exit 1, and says so.
# (Job control, so that the background job gets SIGINT at all.)
set -m
python3 -c "import sys; open(sys.argv[1], 'wb').write(b'Clutch=16\r\n' + b'; a line of a big key file\r\n' * 2000000)" Korvaneconfig.ini
cp Korvaneconfig.ini interrupted.copy
wine "$keys" set Korvaneconfig.ini Clutch=Ctrl </dev/null >interrupted.out 2>&1 &
setter=$!
until [ "$(cat "/proc/$setter/comm" 2>/dev/null)" = korvane-keys.ex ] || ! kill -0 "$setter" 2>/dev/null; do
  sleep 0.02
done
sleep 0.1
kill -INT "$setter" 2>/dev/null
wait "$setter"
got=$?
set +m
[ "$got" -eq 1 ] && cmp -s Korvaneconfig.ini interrupted.copy &&
  tr -d '\r' <interrupted.out | grep -q "stopped by Ctrl+C or a signal before the save; it is left as it was" ||
  { fail "SIGINT before the commit: exit status $got, or the file changed, or not said"; cat interrupted.out >&2; }
[ -z "$(ls -A | grep '\.tmp$\|\.bak')" ] || fail "SIGINT before the commit: left $(ls -A | tr '\n' ' ')"
rm -f Korvaneconfig.ini interrupted.copy

# Two writers at once: each one that says it saved has its change in the file.
for round in 1 2 3 4 5; do
  cp "$sample" Korvaneconfig.ini
  wine "$keys" set Korvaneconfig.ini Clutch=Ctrl >a.out 2>&1 &
  a=$!
  wine "$keys" set Korvaneconfig.ini FirstGear=F$round >b.out 2>&1 &
  b=$!
  wait $a; a_status=$?
  wait $b; b_status=$? # the file is looked at once both have ended
  [ $a_status -eq 0 ] && [ "$(code Clutch Korvaneconfig.ini)" != 17 ] && fail "round $round: the clutch's save was lost"
  [ $b_status -eq 0 ] && [ "$(code FirstGear Korvaneconfig.ini)" != $((111 + round)) ] && fail "round $round: the first gear's save was lost"
  [ -z "$(ls -A | grep -v '\.out$\|\.lock$\|^Korvaneconfig\.ini$\|^folder\.ini$\|^fifo\.ini$')" ] ||
    fail "round $round: left behind: $(ls -A | tr '\n' ' ')"
done

# The lock file: a save leaves none; a link at its name is refused, nothing
# made through it, and named as the folder spells the key file, so that two
# spellings of one name take one lock; a name that will be refused, and a
# bind stopped in an empty folder, leave the folder as it was.
mkdir locks && cd locks || exit 1
cp "$sample" Korvaneconfig.ini
wine "$keys" set Korvaneconfig.ini Clutch=Ctrl >../lock.out 2>&1 || fail "the lock file: set: exit status $?"
[ "$(ls -A)" = Korvaneconfig.ini ] || fail "the lock file: left behind after a save: $(ls -A | tr '\n' ' ')"
ln -s "$PWD/target" Korvaneconfig.ini.lock
wine "$keys" set korvaneCONFIG.ini Clutch=Alt >../lock.out 2>&1
got=$?
[ $got -eq 1 ] && grep -qF "'Korvaneconfig.ini.lock' is a symbolic link, not the lock file" ../lock.out ||
  { fail "a link at the lock's name: exit status $got"; cat ../lock.out >&2; }
[ ! -e target ] || fail "a link at the lock's name: its target was made"
[ "$(code Clutch Korvaneconfig.ini)" = 17 ] || fail "a link at the lock's name: the file changed"
rm -f Korvaneconfig.ini*
wine "$keys" set Korvaneconfig.ini.txt Clutch=Ctrl >../lock.out 2>&1
[ -z "$(ls -A)" ] || fail "a misnamed new file refused: left $(ls -A | tr '\n' ' ')"
wine "$keys" bind Korvaneconfig.ini </dev/null >../lock.out 2>&1
[ -z "$(ls -A)" ] || fail "bind stopped in an empty folder: left $(ls -A | tr '\n' ' ')"
# An old file that a replace stopped half way left aside, alone (made here
# as Windows' ReplaceFileW leaves it): the doctor names it, and the next set
# puts it back before its change.
cp "$sample" Korvaneconfig.ini.k3x9q0m2ab.old
wine "$keys" Korvaneconfig.ini >../lock.out 2>&1
tr -s '\r\n' ' ' <../lock.out | grep -qF "but Korvaneconfig.ini.k3x9q0m2ab.old is there: the key file itself, which a save stopped half way left aside" ||
  { fail "an aside copy: the doctor does not name it"; cat ../lock.out >&2; }
wine "$keys" set Korvaneconfig.ini Clutch=Ctrl >../lock.out 2>&1 || fail "an aside copy: set: exit status $?"
tr -s '\r\n' ' ' <../lock.out | grep -qF "Put back Korvaneconfig.ini from Korvaneconfig.ini.k3x9q0m2ab.old" ||
  { fail "an aside copy: set does not say it put it back"; cat ../lock.out >&2; }
[ "$(ls -A)" = Korvaneconfig.ini ] && [ "$(code Clutch Korvaneconfig.ini)" = 17 ] &&
  [ "$(code FirstGear Korvaneconfig.ini)" = "$(code FirstGear "$sample")" ] ||
  fail "an aside copy: not put back with the change: $(ls -A | tr '\n' ' ')"
rm -f Korvaneconfig.ini*
cd .. && rmdir locks

# The Linux build and this one on one file see each other's lock; and two
# names of one file in two folders, each with a lock of its own, never both
# say they saved with a change lost.
linux_keys=$(dirname "$sim")/korvane-keys
both=0 linked=0
for round in $(seq 1 8); do
  cp "$sample" Korvaneconfig.ini
  "$linux_keys" set Korvaneconfig.ini Clutch=Ctrl >a.out 2>&1 &
  a=$!
  wine "$keys" set Korvaneconfig.ini FirstGear=F$round >b.out 2>&1 &
  b=$!
  wait $a; a_status=$?
  wait $b; b_status=$? # the file is looked at once both have ended
  [ $a_status -eq 0 ] && [ "$(code Clutch Korvaneconfig.ini)" != 17 ] && fail "both builds, round $round: the Linux build's save was lost"
  [ $b_status -eq 0 ] && [ "$(code FirstGear Korvaneconfig.ini)" != $((111 + round)) ] && fail "both builds, round $round: this build's save was lost"
  both=$((both + 1))
  mkdir -p other
  ln -f Korvaneconfig.ini other/Korvaneconfig.ini
  wine "$keys" set Korvaneconfig.ini Clutch=Alt >a.out 2>&1 &
  a=$!
  wine "$keys" set other/Korvaneconfig.ini SecondGear=F$round >b.out 2>&1 &
  b=$!
  wait $a; a_status=$?
  wait $b; b_status=$? # the file is looked at once both have ended
  [ $a_status -eq 0 ] && [ "$(code Clutch other/Korvaneconfig.ini)" != 18 ] && fail "two names, round $round: the clutch's save was lost"
  [ $b_status -eq 0 ] && [ "$(code SecondGear Korvaneconfig.ini)" != $((111 + round)) ] && fail "two names, round $round: the second gear's save was lost"
  linked=$((linked + 1))
  rm -rf other Korvaneconfig.ini.bak*
done
echo "rounds: both builds on one file $both, two hard-linked names $linked" >&2

# As an ordinary user (CI runs as root, whom Wine lets write anything): their
# own file in their own folder is saved; another user's file is refused,
# untouched. That user cannot enter a checkout in a private home folder, so
# all they use (a Wine prefix of their own, the program, the files) lives in
# an area of this test's own in /tmp, removed at the end.
if [ "$(id -u)" -eq 0 ]; then
  area=$(mktemp -d /tmp/korvane-user.XXXXXX) || { fail "an ordinary user: no area in /tmp"; exit 1; }
  trap 'rm -rf "$area"' EXIT
  chmod 755 "$area"
  mkdir "$area/home" "$area/prefix" "$area/theirs" "$area/others"
  cp "$keys" "$area/korvane-keys.exe"
  cp "$sample" "$area/theirs/Korvaneconfig.ini"
  cp "$sample" "$area/others/Korvaneconfig.ini"
  chown -R nobody:nogroup "$area/home" "$area/prefix" "$area/theirs"
  as_user() {
    setpriv --reuid=nobody --regid=nogroup --clear-groups \
      env HOME="$area/home" WINEPREFIX="$area/prefix" "$@"
  }
  (cd "$area" && as_user timeout 600 wineboot --init </dev/null >/dev/null 2>&1 && as_user timeout 600 wineserver --wait)
  [ -f "$area/prefix/system.reg" ] || fail "an ordinary user: wineboot could not make their prefix in $area"
  (cd "$area" && as_user wine korvane-keys.exe set theirs/Korvaneconfig.ini Clutch=Ctrl) >user.out 2>&1 ||
    { fail "an ordinary user's own file: exit status $?"; cat user.out >&2; }
  [ "$(code Clutch "$area/theirs/Korvaneconfig.ini")" = 17 ] || fail "an ordinary user's own file: not saved"
  [ "$(stat -c %U "$area/theirs/Korvaneconfig.ini")" = nobody ] || fail "an ordinary user's own file: not theirs now"
  (cd "$area" && as_user wine korvane-keys.exe set others/Korvaneconfig.ini Clutch=Ctrl) >user.out 2>&1
  got=$?
  [ "$got" -eq 1 ] || fail "another user's file: exit status $got"
  grep -qF "Access denied: you may not" user.out || { fail "another user's file: not refused"; cat user.out >&2; }
  cmp -s "$area/others/Korvaneconfig.ini" "$sample" || fail "another user's file: changed"
  [ "$(ls -A "$area/others")" = Korvaneconfig.ini ] || fail "another user's file: left $(ls -A "$area/others")"
  as_user wineserver -k 2>/dev/null
fi

# Paths past 260 characters: the program declares itself long-path aware
# (which Windows honours where LongPathsEnabled is set; Wine always allows
# them), and a key file at such a path, its temporary and lock beside it, is
# explained and saved, by its full Windows path and by a relative one.
strings -a -e l "$keys" | grep -q longPathAware || strings -a "$keys" | grep -q longPathAware ||
  fail "korvane-keys.exe carries no long-path manifest"
deep=$(printf 'a-folder-with-a-long-name-%02d/' 1 2 3 4 5 6 7 8 9 10)
mkdir -p "$deep"
cp "$sample" "$deep/Korvaneconfig.ini"
long=$(windows_path "$deep/Korvaneconfig.ini")
[ "${#long}" -gt 300 ] || fail "a long path: only ${#long} characters"
wine "$keys" set "$long" Clutch=Ctrl >long.out 2>&1 || { fail "a long path: exit status $?"; cat long.out >&2; }
[ "$(code Clutch "$deep/Korvaneconfig.ini")" = 17 ] || fail "a long path: not saved"
wine "$keys" set "${deep}Korvaneconfig.ini" FirstGear=F1 >long.out 2>&1 ||
  { fail "a long relative path: exit status $?"; cat long.out >&2; }
[ "$(code FirstGear "$deep/Korvaneconfig.ini")" = 112 ] || fail "a long relative path: not saved"
wine "$keys" "$long" >long.out 2>&1 || { fail "a long path, the doctor: exit status $?"; cat long.out >&2; }
[ -z "$(ls -A "$deep" | grep -v '^Korvaneconfig\.ini$\|\.lock$')" ] || fail "a long path: left $(ls -A "$deep" | tr '\n' ' ')"
rm -rf a-folder-with-a-long-name-01

finish "korvane-keys.exe set saves safely: held files, read-only files, no files, two writers, users, long paths"
