#!/usr/bin/env bash
# korvane-keys set saves a key file safely: nothing is written through a link
# at a name beside it, a symlinked file stays a link (one to nothing is
# refused), a hard-linked one is written in place for every name after a
# backup under a free name, mode, owner, access list and extended attributes
# are kept and a new file follows the umask, a file that may not be changed
# (or is no regular file) is refused untouched, two writers never lose a
# change, nor does an editor saving in place meanwhile or a run on another
# name of the file, the lock is the file's own and not its folder's, a killed
# run leaves the file whole, and a write error gives the system's reason with
# the file untouched, and no run leaves its lock file behind.
# usage: keys_safe_save_test.sh KORVANE_SIM KORVANE_KEYS SOURCE_DIR
set -u
sim=$1 keys=$2 source=$3
. "$(dirname "$0")/cli_check.sh"
chmod 755 "$work" # for the unprivileged user below
sample=$source/dist/Korvaneconfig.ini
ini=$work/Korvaneconfig.ini
as_user=()
[ "$(id -u)" -eq 0 ] && as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
# code NAME [FILE]: the code the plugin's reader gives the key NAME.
code() { "$sim" keys "${2:-$ini}" | sed -n "s/^$1=//p"; }
fresh() { rm -rf "$work/d" "$ini" && mkdir -p "$work/d" && cp "$sample" "$ini"; }
# only_names WHAT NAME...: the folder holds exactly these names (nothing left
# behind, a lock file neither).
only_names() {
  local what=$1
  shift
  [ "$(cd "$work" && ls -A | grep -v '^out$\|^err$' | sort | tr '\n' ' ')" = "$(printf '%s\n' "$@" | sort | tr '\n' ' ')" ] ||
    fail "$what: the folder holds $(cd "$work" && ls -A | tr '\n' ' ')"
}
editor=$source/tests/in_place_editor.py
hold=$source/tests/hold_file.py

# Links and a player's files at the names a save might use: none written through or lost.
fresh
echo "someone else's" >"$work/d/victim"
for name in new tmp bak.tmp; do ln -s "$work/d/victim" "$ini.$name"; done
ln "$work/d/victim" "$ini.bak"
check "links beside the file" 0 "" -- "$keys" set "$ini" Clutch=Ctrl
[ "$(code Clutch)" = 17 ] || fail "links beside the file: not saved"
[ "$(cat "$work/d/victim")" = "someone else's" ] || fail "links beside the file: written through a link"
[ "$(find "$work" -maxdepth 1 -type l | wc -l)" -eq 3 ] || fail "links beside the file: a link went"
[ "$(stat -c %h "$work/d/victim")" -eq 2 ] || fail "links beside the file: the hard link went"
# The lock file goes with the lock.
[ ! -e "$ini.lock" ] || fail "links beside the file: the lock file was left"
rm -f "$ini".*

# Anything but a lock file at the lock's name is named for what it is, and
# nothing is locked or written through it.
for what in "a symbolic link" "a folder" "not a regular file"; do
  fresh
  case $what in
  "a symbolic link") ln -s "$work/d/victim" "$ini.lock" && echo "someone else's" >"$work/d/victim" ;;
  "a folder") mkdir "$ini.lock" ;;
  *) mkfifo "$ini.lock" ;;
  esac
  cp "$ini" "$work/d/copy"
  check "$what at the lock's name" 1 "'$ini.lock' is $what, not the lock file the key file needs there: move it away" -- \
    "$keys" set "$ini" Clutch=Ctrl
  cmp -s "$ini" "$work/d/copy" || fail "$what at the lock's name: the file changed"
  [ "$what" != "a symbolic link" ] || [ "$(cat "$work/d/victim")" = "someone else's" ] ||
    fail "$what at the lock's name: written through"
  rm -rf "$ini.lock"
done

# A symlinked key file: the link stays, the file it names changes, nothing is left in either folder.
fresh
mv "$ini" "$work/d/real.ini"
ln -s d/real.ini "$ini"
check "a symlinked file" 0 "" -- "$keys" set "$ini" FirstGear=F1
[ -L "$ini" ] && [ "$(readlink "$ini")" = d/real.ini ] || fail "a symlinked file: the link was replaced"
[ "$(code FirstGear "$work/d/real.ini")" = 112 ] || fail "a symlinked file: the file it names is unchanged"
[ "$(ls -A "$work/d" | tr '\n' ' ')" = "real.ini " ] || fail "a symlinked file: left $(ls -A "$work/d")"
rm "$ini"
# A link to nothing: refused as a mistake, naming the link and its target; nothing made.
ln -s d/missing.ini "$ini"
check "a link to nothing" 2 "cannot change key file '$ini': it is a symbolic link to '$work/d/missing.ini', which does not exist" -- \
  "$keys" set "$ini" FirstGear=F1
check "bind on a link to nothing" 2 "it is a symbolic link to '$work/d/missing.ini', which does not exist" -- \
  "$keys" bind "$ini" </dev/null
[ -L "$ini" ] && [ ! -e "$work/d/missing.ini" ] || fail "a link to nothing: replaced or made"
rm "$ini"

# A hard-linked key file: every name sees the change; the player's own .bak is kept.
fresh
ln "$ini" "$work/d/other.ini"
echo "the player's own" >"$ini.bak"
check "a hard-linked file" 0 "" -- "$keys" set "$ini" Clutch=Alt
[ "$(code Clutch "$work/d/other.ini")" = 18 ] || fail "a hard-linked file: its other name has the old keys"
[ "$(stat -c %h "$ini")" -eq 2 ] || fail "a hard-linked file: split from its other name"
[ "$(cat "$ini.bak")" = "the player's own" ] || fail "a hard-linked file: the player's .bak was overwritten"
cmp -s "$ini.bak.1" "$sample" || fail "a hard-linked file: no copy of the old file as .bak.1"
tr '\n' ' ' <"$work/out" | grep -qF "written in place for all of them, the old one kept as $ini.bak.1." ||
  { fail "a hard-linked file: the copy is not named"; cat "$work/out" >&2; }
only_names "a hard-linked file" Korvaneconfig.ini Korvaneconfig.ini.bak Korvaneconfig.ini.bak.1 d
rm -f "$ini".*

# Mode and owner kept; a new file follows the umask.
fresh
chmod 640 "$ini"
[ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$ini"
owner=$(stat -c %U:%G "$ini")
check "mode and owner" 0 "" -- "$keys" set "$ini" Clutch=Ctrl
[ "$(stat -c %a "$ini")" = 640 ] || fail "mode and owner: the mode is now $(stat -c %a "$ini")"
[ "$(stat -c %U:%G "$ini")" = "$owner" ] || fail "mode and owner: now owned by $(stat -c %U:%G "$ini")"
for mask in 022 027 077; do
  rm -f "$work/new.ini"
  (umask $mask && "$keys" set "$work/new.ini" Clutch=Ctrl >"$work/out" 2>&1) || fail "umask $mask: not made"
  [ "$(stat -c %a "$work/new.ini")" = "$(printf '%o' $((0666 & ~0$mask)))" ] ||
    fail "umask $mask: made with mode $(stat -c %a "$work/new.ini")"
done
rm -f "$work/new.ini" "$work/new.ini.lock"

# The access list and an extended attribute are kept, by the new file and by
# the backup of a file written in place, and the group gains no right: here
# the list's mask lets the group only read.
for linked in no yes; do
  fresh
  [ $linked = yes ] && ln "$ini" "$work/d/other.ini"
  chmod 660 "$ini"
  setfacl -m u:nobody:rw,m::r "$ini"
  setfattr -n user.origin -v "the player's" "$ini"
  acl=$(getfacl -cp "$ini")
  check "an access list ($linked)" 0 "" -- "$keys" set "$ini" Clutch=Ctrl
  [ "$(code Clutch)" = 17 ] || fail "an access list ($linked): not saved"
  for file in "$ini" $([ $linked = yes ] && echo "$ini.bak"); do
    [ "$(getfacl -cp "$file")" = "$acl" ] || fail "an access list ($linked): $file has $(getfacl -cp "$file" | tr '\n' ' ')"
    [ "$(getfattr --only-values -n user.origin "$file" 2>/dev/null)" = "the player's" ] ||
      fail "an access list ($linked): $file lost its extended attribute"
    [ "$(stat -c %a "$file")" = 640 ] || fail "an access list ($linked): $file has mode $(stat -c %a "$file")"
  done
  rm -f "$ini".bak*
done
# A folder whose default access list would give the new file rights the old
# one did not have: the new file has the old one's rights alone.
fresh
chmod 600 "$ini"
setfacl -d -m u:nobody:rwx,g::rwx,o::rwx "$work"
check "a folder's default access list" 0 "" -- "$keys" set "$ini" Clutch=Ctrl
setfacl -k "$work"
[ "$(stat -c %a "$ini")" = 600 ] && ! getfacl -cp "$ini" | grep -q nobody ||
  fail "a folder's default access list: the new file has $(getfacl -cp "$ini" | tr '\n' ' ')"

# Files that may not be changed, and no regular files: exit 1 at once, untouched.
refused() { # NAME REASON [USER...] -- ARGS...
  local name=$1 reason=$2
  shift 2
  local run=()
  while [ "$1" != -- ]; do run+=("$1"); shift; done
  shift
  [ -f "$ini" ] && cp -p "$ini" "$work/d/copy"
  check "$name" 1 "$reason" -- timeout 20 "${run[@]}" "$keys" "$@"
  [ -f "$ini" ] && { cmp -s "$ini" "$work/d/copy" || fail "$name: the file changed"; }
  only_names "$name" Korvaneconfig.ini d
}
fresh
chmod 444 "$ini"
refused "a read-only file" "it is read-only" -- set "$ini" Clutch=Ctrl
refused "a read-only file as its owner" "it is read-only" "${as_user[@]}" -- set "$ini" Clutch=Ctrl
[ "$(stat -c %a "$ini")" = 444 ] || fail "a read-only file: its mode was changed"
chmod 644 "$ini"
if [ "$(id -u)" -eq 0 ]; then
  refused "a file of another user" "Permission denied: you may not change it" "${as_user[@]}" -- \
    set "$ini" Clutch=Ctrl
  chmod 600 "$ini"
  refused "a file another user may not read" "Permission denied: you may not read it" \
    "${as_user[@]}" -- set "$ini" Clutch=Ctrl
  chmod 644 "$ini"
  # Theirs, but in a folder where they may make no file: the safe save needs one.
  chown nobody:nogroup "$ini"
  refused "a file in a folder of another user" "may not make files in its folder" \
    "${as_user[@]}" -- set "$ini" Clutch=Ctrl
  # A link: the folder that counts is the one of the file it names.
  mkdir "$work/d/mine"
  cp "$sample" "$work/d/mine/real.ini"
  chown -R nobody:nogroup "$work/d/mine"
  ln -s "$work/d/mine/real.ini" "$work/link.ini"
  check "a link in a folder of another user" 0 "" -- "${as_user[@]}" "$keys" set "$work/link.ini" Clutch=Ctrl
  [ "$(code Clutch "$work/d/mine/real.ini")" = 17 ] || fail "a link in a folder of another user: not saved"
  rm "$work/link.ini"
  ln -s "$ini" "$work/d/mine/link.ini"
  refused "a link to a file in a folder of another user" "may not make files in its folder" \
    "${as_user[@]}" -- set "$work/d/mine/link.ini" Clutch=Ctrl
  rm -rf "$work/d/mine"
fi
# The file's flags, a name too long for the temporary: each its own cure.
fresh
if chattr +i "$ini" 2>/dev/null; then
  refused "an immutable file" "it is immutable (chattr +i): no one may change it until root clears the flag (chattr -i FILE)" -- \
    set "$ini" Clutch=Ctrl
  chattr -i "$ini" && chattr +a "$ini"
  refused "an append-only file" "it may only be added to (chattr +a), not rewritten: no one may change it until root clears the flag (chattr -a FILE)" -- \
    set "$ini" Clutch=Ctrl
  chattr -a "$ini"
else
  echo "no file flags here: the chattr cases are left out" >&2
fi
long=$work/$(printf 'k%.0s' $(seq 1 241))
cp "$sample" "$long"
check "a name too long for the temporary" 1 "its name is too long for the temporary that the save writes beside it (the name and 15 more bytes): a key file's name may be 240 bytes long here; rename it; it is left as it was" -- \
  "$keys" set "$long" Clutch=Ctrl
cmp -s "$long" "$sample" || fail "a name too long for the temporary: changed"
rm -f "$long"*
if [ "$(id -u)" -eq 0 ]; then
  # folder_refused NAME REASON FOLDER_MODE FOLDER_OWNER FILE_MODE FILE_OWNER:
  # the other user's set on a file in such a folder is refused, untouched.
  folder_refused() {
    mkdir "$work/d/f"
    cp "$sample" "$work/d/f/Korvaneconfig.ini"
    chown "$4" "$work/d/f" && chown "$6" "$work/d/f/Korvaneconfig.ini"
    chmod "$5" "$work/d/f/Korvaneconfig.ini" && chmod "$3" "$work/d/f"
    check "$1" 1 "$2" -- "${as_user[@]}" "$keys" set "$work/d/f/Korvaneconfig.ini" Clutch=Ctrl
    cmp -s "$work/d/f/Korvaneconfig.ini" "$sample" || fail "$1: changed"
    rm -rf "$work/d/f"
  }
  # Theirs to write, in another user's folder with the sticky bit; their
  # own folder, which they may not read, so the save cannot flush it.
  folder_refused "a sticky folder" "its folder lets only a file's owner replace it (the sticky bit), and it is not yours; ask its owner" \
    1777 root 666 root
  folder_refused "a folder without read permission" "Permission denied: you may not read its folder, which flushing the save to disk needs" \
    300 nobody 644 nobody
fi
rm "$ini"
mkfifo "$ini"
refused "a FIFO" "it is not a regular file" -- set "$ini" Clutch=Ctrl
refused "bind on a FIFO" "it is not a regular file" -- bind "$ini" </dev/null
[ -p "$ini" ] || fail "a FIFO: replaced"
rm "$ini"
ln -s /dev/null "$ini"
refused "a device" "it is not a regular file" -- set "$ini" Clutch=Ctrl
[ "$(readlink "$ini")" = /dev/null ] || fail "a device: the link was replaced"
rm "$ini"

# hold HOW FILE: holds FILE (hold_file.py) until release; $holder is its id.
hold() {
  mkfifo "$work/d/hold"
  python3 "$hold" "$1" "$2" <"$work/d/hold" >"$work/d/held" &
  holder=$!
  exec 6>"$work/d/hold"
  until [ -s "$work/d/held" ]; do sleep 0.05; done
}
release() { exec 6>&-; wait "$holder"; rm -f "$work/d/hold" "$work/d/held"; }

# Another run changing the file (its lock held): a second writer waits
# briefly, then stops. A program with the file open to write: set stops at once.
for how in lock write; do
  fresh
  cp "$ini" "$work/d/copy"
  touch "$ini.lock"
  if [ $how = lock ]; then
    hold lock "$ini.lock"
    reason="the key file is being changed by another program"
  else
    hold write "$ini"
    reason="another program is writing the key file; run the command again when it is done; it is left as it was"
  fi
  check "a file being changed ($how)" 1 "$reason" -- "$keys" set "$ini" Clutch=Ctrl
  cmp -s "$ini" "$work/d/copy" || fail "a file being changed ($how): changed anyway"
  release
done

# A program with a shared lock on the whole file, through another of its
# names: set, which writes such a file in place, waits a few seconds for the
# lock, never for ever, then stops with the file as it was and no copy left.
fresh
ln "$ini" "$work/d/other.ini"
cp "$ini" "$work/d/copy"
hold share "$work/d/other.ini"
check "a lock held through another name" 1 \
  "another program holds a lock on the file; run the command again when it is done; it is left as it was" -- \
  timeout 60 "$keys" set "$ini" Clutch=Ctrl
cmp -s "$ini" "$work/d/copy" || fail "a lock held through another name: the file changed"
ls "$work" | grep -q '\.bak' && fail "a lock held through another name: a copy was left"
release

# A program that holds a write lease and ignores its break would make every
# open of the file wait for the system's lease-break time: set says once
# what it waits for, waits a few seconds, never for ever, and stops with the
# file as it was.
fresh
cp "$ini" "$work/d/copy"
hold lease "$ini"
check "a lease not given up" 1 \
  "another program holds the key file with a lease and does not let go of it" -- \
  timeout 20 "$keys" set "$ini" Clutch=Ctrl
grep -q "waiting up to 5 seconds for it to let go" "$work/err" || fail "a lease not given up: not said what it waits for"
[ "$(grep -c waiting "$work/err")" -eq 1 ] || fail "a lease not given up: said more than once"
release
cmp -s "$ini" "$work/d/copy" || fail "a lease not given up: the file changed"

# bind holds the lock from the moment it reads the file, all the while it
# asks for keys, to its save.
fresh
cp "$ini" "$work/d/copy"
mkfifo "$work/d/presses"
"$keys" bind "$ini" <"$work/d/presses" >"$work/d/bind.out" 2>&1 &
binder=$!
exec 7>"$work/d/presses"
sleep 0.5
check "set while bind asks" 1 "the key file is being changed by another program" -- \
  "$keys" set "$ini" Clutch=Ctrl
printf 'esc\n' >&7
exec 7>&-
wait "$binder"
cmp -s "$ini" "$work/d/copy" || fail "set while bind asks: the file changed"

# The lock is the key file's, not its folder's: while bind asks about one
# file, set saves another in the same folder at once.
fresh
cp "$ini" "$work/other.ini"
"$keys" bind "$ini" <"$work/d/presses" >"$work/d/bind.out" 2>&1 &
binder=$!
exec 7>"$work/d/presses"
sleep 0.5
check "set beside a bind" 0 "" -- timeout 2 "$keys" set "$work/other.ini" Clutch=Ctrl
[ "$(code Clutch "$work/other.ini")" = 17 ] || fail "set beside a bind: not saved"
printf 'esc\n' >&7
exec 7>&-
wait "$binder"
rm -f "$work/other.ini"*

# Ctrl+C (SIGINT), SIGTERM or SIGHUP at any moment of a set on a big file:
# before the commit it stops with the file as it was (exit 1); after, it goes
# on to report the change it saved (exit 0); never killed half way, never a
# temporary left. (Job control, so that SIGINT reaches the background job
# at all; one that comes before the program has even started its work kills
# it as usual, the file untouched.)
set -m
for signal in INT TERM HUP; do
  interrupted=0
  for delay in 0.05 0.1 0.2 0.3 0.45 0.6; do
    fresh
    python3 -c "import sys; open(sys.argv[1], 'ab').write(b'; a line of a big key file\n' * 600000)" "$ini"
    cp "$ini" "$work/d/copy"
    "$keys" set "$ini" Clutch=Ctrl >"$work/d/set.out" 2>&1 &
    setter=$!
    sleep "$delay"
    kill -"$signal" "$setter" 2>/dev/null
    wait "$setter"
    status=$?
    case $status in
      0) [ "$(code Clutch)" = 17 ] || fail "SIG$signal after ${delay}s: exit 0, but the change is not saved" ;;
      1) interrupted=$((interrupted + 1))
         cmp -s "$ini" "$work/d/copy" || fail "SIG$signal after ${delay}s: exit 1, but the file changed"
         grep -q "stopped by Ctrl+C or a signal before the save; it is left as it was" "$work/d/set.out" ||
           { fail "SIG$signal after ${delay}s: not said to be stopped"; cat "$work/d/set.out" >&2; } ;;
      *) [ -s "$work/d/set.out" ] && { fail "SIG$signal after ${delay}s: killed (exit $status) while at work"; cat "$work/d/set.out" >&2; }
         cmp -s "$ini" "$work/d/copy" || fail "SIG$signal after ${delay}s: killed, and the file changed" ;;
    esac
    only_names "SIG$signal after ${delay}s" Korvaneconfig.ini d
  done
  [ "$interrupted" -gt 0 ] || fail "SIG$signal: no round stopped before the commit (noted, exit 1)"
done
set +m

# An editor that saves in place (truncates, writes half, pauses, writes the
# rest) at any moment of a set on a big file: whenever set says it saved,
# the editor's change is in the file; set's own is there unless the editor
# saved after it, over it. Nothing is ever left half written.
rounds=0 stopped=0
for delay in 0 0.02 0.04 0.06 0.08 0.1 0.13 0.16 0.2 0.25 0.3 0.4; do
  fresh
  python3 -c "import sys; open(sys.argv[1], 'ab').write(b'; a line of a big key file\n' * 300000)" "$ini"
  python3 "$editor" "$ini" "$delay" SecondGear=50 SecondGear=99 &
  edit=$!
  "$keys" set "$ini" Clutch=Ctrl >"$work/d/set.out" 2>&1
  saved=$?
  wait $edit
  rounds=$((rounds + 1)) stopped=$((stopped + (saved != 0)))
  # Lost only when set says so: the editor came at the very rename.
  [ "$(code SecondGear)" = 99 ] || grep -q "so its change is not in the key file" "$work/d/set.out" ||
    fail "an editor after ${delay}s: its change is lost (set exit $saved)"
  if [ $saved -ne 0 ]; then
    grep -q "another program is writing the key file\|another program opened the old file" "$work/d/set.out" ||
      { fail "an editor after ${delay}s: set failed for another reason"; cat "$work/d/set.out" >&2; }
  fi
  only_names "an editor after ${delay}s" Korvaneconfig.ini d
done
echo "an editor saving in place during set: $rounds rounds, set stopped in $stopped" >&2

# Two names of one file in two folders (hard links), each with its own
# lock: two sets at once, on one name each, never both say they saved with
# a change lost.
for round in $(seq 1 20); do
  fresh
  ln "$ini" "$work/d/other.ini"
  "$keys" set "$ini" Clutch=Ctrl >"$work/d/a" 2>&1 &
  a=$!
  "$keys" set "$work/d/other.ini" FirstGear=F$((round % 12 + 1)) >"$work/d/b" 2>&1 &
  b=$!
  wait $a; a_status=$?
  wait $b; b_status=$? # the file is looked at once both have ended
  [ $a_status -eq 0 ] && [ "$(code Clutch "$work/d/other.ini")" != 17 ] && fail "two names, round $round: the clutch's save was lost"
  [ $b_status -eq 0 ] && [ "$(code FirstGear)" != $((112 + round % 12)) ] && fail "two names, round $round: the first gear's save was lost"
  rm -f "$ini".bak* "$work/d/other.ini"*
done

# Two writers at once: each one that says it saved has its change in the file.
for round in $(seq 1 40); do
  fresh
  clutch=$((round % 2 ? 17 : 18)) first=$((112 + round % 12))
  "$keys" set "$ini" Clutch=0x$(printf %X $clutch) >"$work/d/a" 2>&1 &
  a=$!
  "$keys" set "$ini" FirstGear=0x$(printf %X $first) >"$work/d/b" 2>&1 &
  b=$!
  wait $a; a_status=$?
  wait $b; b_status=$? # the file is looked at once both have ended
  [ $a_status -eq 0 ] && [ "$(code Clutch)" != $clutch ] && fail "round $round: the clutch's save was lost"
  [ $b_status -eq 0 ] && [ "$(code FirstGear)" != $first ] && fail "round $round: the first gear's save was lost"
  only_names "round $round" Korvaneconfig.ini d
done

# Killed at any moment: the file reads as before or as after, never in
# between; a hard-linked one, written in place, else has its whole backup.
before=$(sed -n 's/^Clutch=//p' <("$sim" keys "$sample"))
for delay in 0 0.001 0.002 0.003 0.005 0.008 0.01 0.02 h0 h0.001 h0.002 h0.004 h0.008 h0.02; do
  fresh
  [ "${delay#h}" = "$delay" ] || { ln "$ini" "$work/d/other.ini" && delay=${delay#h}; }
  "$keys" set "$ini" Clutch=Ctrl >/dev/null 2>&1 &
  sleep "$delay"
  kill -9 $! 2>/dev/null
  wait $! 2>/dev/null
  got=$(code Clutch)
  whole_backup=no
  for copy in "$ini".bak*; do cmp -s "$copy" "$sample" && whole_backup=yes; done
  [ "$got" = "$before" ] || [ "$got" = 17 ] || [ $whole_backup = yes ] ||
    fail "killed after ${delay}s: the clutch reads '$got' and no whole backup is there"
  # The lock went with the killed run.
  check "a set after a kill" 0 "" -- timeout 4 "$keys" set "$ini" Clutch=Alt
  rm -f "$ini".*.tmp "$ini".bak*
done

# A write that fails (a file size limit makes the write short, then EFBIG):
# the system's reason, exit 1, the file untouched and no temporary left.
fresh
printf '; %01000d\n' 0 >>"$ini"
cp "$ini" "$work/d/copy"
(trap '' XFSZ && ulimit -f 2 && "$keys" set "$ini" Clutch=Ctrl >"$work/out" 2>"$work/err")
[ $? -eq 1 ] || fail "a failed write: exit status not 1"
grep -q "cannot save key file '$ini': File too large" "$work/err" ||
  { fail "a failed write: not the system's reason"; cat "$work/err" >&2; }
cmp -s "$ini" "$work/d/copy" || fail "a failed write: the file changed"
only_names "a failed write" Korvaneconfig.ini d

# A full disk: a small file system of its own, in a mount namespace of this
# test's own where the system allows one (root, or unprivileged namespaces).
full_disk() {
  mkdir -p "$work/small"
  mount -t tmpfs -o size=12k tmpfs "$work/small" || exit 3
  cp "$sample" "$work/small/Korvaneconfig.ini"
  printf '; %05000d\n' 0 >>"$work/small/Korvaneconfig.ini"
  cp "$work/small/Korvaneconfig.ini" "$work/copy"
  "$keys" set "$work/small/Korvaneconfig.ini" Clutch=Ctrl >"$work/out" 2>"$work/err"
  echo "status $?" >>"$work/err"
  cmp -s "$work/small/Korvaneconfig.ini" "$work/copy" || echo "changed" >>"$work/err"
  ls -A "$work/small" | grep -v '\.lock$' >"$work/names"
  # A read-only mount, and a file mounted onto another: each its own cure.
  mount -o remount,ro "$work/small" && "$keys" set "$work/small/Korvaneconfig.ini" Clutch=Ctrl 2>"$work/ro.err"
  echo "status $?" >>"$work/ro.err"
  touch "$work/mounted.ini"
  mount --bind "$work/copy" "$work/mounted.ini" && "$keys" set "$work/mounted.ini" Clutch=Ctrl 2>"$work/bind.err"
  echo "status $?" >>"$work/bind.err"
}
namespace=()
unshare -m true 2>/dev/null && namespace=(unshare -m) ||
  { unshare -rm true 2>/dev/null && namespace=(unshare -rm); }
if [ ${#namespace[@]} -gt 0 ]; then
  export -f full_disk
  export work sample keys
  "${namespace[@]}" bash -c full_disk
  grep -q "cannot save key file '$work/small/Korvaneconfig.ini': No space left on device; it is left as it was" "$work/err" &&
    grep -qx "status 1" "$work/err" || { fail "a full disk: not refused with the system's reason"; cat "$work/err" >&2; }
  grep -qx changed "$work/err" && fail "a full disk: the file changed"
  [ "$(cat "$work/names")" = Korvaneconfig.ini ] || fail "a full disk: left $(cat "$work/names")"
  grep -q "Read-only file system: it is on a file system mounted read-only; copy it elsewhere, or mount that file system for writing first; it is left as it was" "$work/ro.err" &&
    grep -qx "status 1" "$work/ro.err" || { fail "a read-only mount: not refused with its cure"; cat "$work/ro.err" >&2; }
  grep -q "it is a mount of its own (a bind mount), which no file can replace: change the file it is mounted from; it is left as it was" "$work/bind.err" &&
    grep -qx "status 1" "$work/bind.err" || { fail "a bind mount: not refused with its cure"; cat "$work/bind.err" >&2; }
  rm -rf "$work/small" "$work/copy" "$work/names" "$work"/*.err "$work/mounted.ini"*
else
  echo "no mount namespace here: the full disk case is left out" >&2
fi

finish "korvane-keys set saves safely"
