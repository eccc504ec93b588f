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
# only_names WHAT NAME...: the folder holds exactly these names besides the lock.
only_names() {
  local what=$1
  shift
  [ "$(cd "$work" && ls -A | grep -v '^out$\|^err$\|^calls$\|\.lock$' | sort | tr '\n' ' ')" = "$(printf '%s\n' "$@" | sort | tr '\n' ' ')" ] ||
    fail "$what: the folder holds $(cd "$work" && ls -A | tr '\n' ' ')"
}

# The order of the flushes and the renames, for a file replaced, a file
# made, and a file written in place after its backup.
fresh
check "a replaced file" 0 "" -- faulty 0 set "$ini" Clutch=Ctrl
[ "$(calls)" = "fsync W/Korvaneconfig.ini.TMP;rename W/Korvaneconfig.ini.TMP W/Korvaneconfig.ini;fsync W;" ] ||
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

finish "korvane-keys set flushes in order and never calls a failed flush saved"
