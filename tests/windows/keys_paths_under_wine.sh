#!/usr/bin/env bash
# Any path a player has: korvane-keys.exe, korvane-sim.exe and the check
# programs take their arguments as UTF-16 and open files through the wide
# API, so a folder named in Cyrillic or Chinese, and a name with a letter
# that the ANSI code page lacks (the dotless i), work and edit the file named.
# usage: keys_paths_under_wine.sh PREFIX WINDOWS_BIN WINDOWS_TEST_BIN LINUX_KORVANE_SIM SOURCE_DIR WORK_DIR
. "$(dirname "$0")/keys_wine_test.sh" "$@"

for folder in Игра 游戏; do
  mkdir "$folder"
  cp "$sample" "$folder/Korvaneconfig.ini"
  wine "$keys" "$folder/Korvaneconfig.ini" >"$folder.doctor" 2>&1 || fail "$folder: the doctor: exit status $?"
  grep -q "^OK" "$folder.doctor" || { fail "$folder: the doctor did not read the file"; cat "$folder.doctor" >&2; }
  wine "$keys" set "$folder/Korvaneconfig.ini" Clutch=Ctrl >"$folder.set" 2>&1 || fail "$folder: set: exit status $?"
  [ "$(code Clutch "$folder/Korvaneconfig.ini")" = 17 ] || { fail "$folder: set did not edit the file"; cat "$folder.set" >&2; }
  grep -qF "Changed $folder\\Korvaneconfig.ini:" "$folder.set" || fail "$folder: set does not name the file as given"
  wine "$keys" set "$folder/new.ini" FirstGear=F1 >/dev/null 2>&1 || fail "$folder: set on a new file: exit status $?"
  [ "$(code FirstGear "$folder/new.ini")" = 112 ] || fail "$folder: set did not make the new file"
  # Held open by a program given the name in UTF-16, as the game holds its file.
  wine "$test_bin/key_file_hold_check.exe" "$folder/Korvaneconfig.ini" "$keys" set "$folder/Korvaneconfig.ini" \
    Clutch=Alt >"$folder.held" 2>&1 || { fail "$folder: set on a held file: exit status $?"; cat "$folder.held" >&2; }
  [ "$(code Clutch "$folder/Korvaneconfig.ini")" = 18 ] || fail "$folder: set on a held file did not edit it"
  [ "$(code Clutch "$folder/Korvaneconfig.ini.bak")" = 17 ] || fail "$folder: set on a held file kept no copy"
  # The simulator runs a drive from such a folder, by a scenario and a plugin named there.
  cp -r "$source/tests/drives/example_pass" "$folder/drive"
  cp "$bin/Korvane.asi" "$folder/Корване.asi"
  wine "$test_bin/korvane-sim.exe" run "$folder/drive/scenario" --dir "$folder/drive" \
    --plugin "$folder/Корване.asi" >"$folder.trace" 2>"$folder.err" || { fail "$folder: a drive: exit status $?"; cat "$folder.err" >&2; }
  same_as_expected "$folder: the drive's trace" "$source/tests/drives/example_pass/expected.trace" "$folder.trace"
  [ "$(wine "$test_bin/korvane-sim.exe" keys "$folder/Korvaneconfig.ini" | tr -d '\r' | sed -n 3p)" = Clutch=18 ] ||
    fail "$folder: korvane-sim.exe keys did not read the file"
done

# The wrong folder: a key file with neither Korvane.asi nor ScriptHookV.dll
# beside it gets one note, and the verdict stays; beside the plugin, none.
mkdir elsewhere && cp "$sample" elsewhere/Korvaneconfig.ini
wine "$keys" elsewhere/Korvaneconfig.ini >elsewhere.doctor 2>&1 || fail "elsewhere: the doctor: exit status $?"
[ "$(tr -d '\r' <elsewhere.doctor | grep -c '^note: neither Korvane.asi nor ScriptHookV.dll is beside this file:')" -eq 1 ] &&
  tr -d '\r' <elsewhere.doctor | grep -q '^OK' || { fail "elsewhere: not one note of the folder, or not OK"; cat elsewhere.doctor >&2; }
cp "$bin/Korvane.asi" elsewhere/
wine "$keys" elsewhere/Korvaneconfig.ini 2>&1 | grep -q '^note:' && fail "beside Korvane.asi: a note of the folder"
# The command that mends runs as printed where the player reads it. From a
# Linux shell: wine and the program's Unix path, quoted for that shell, or
# wine korvane-keys.exe in the program's own folder; run as printed there, it
# mends the file.
mkdir "My Games"
broken() { printf 'Clutch=Shift\r\nFirstGear=1\r\nSecondGear=50\r\nThirdGear=51\r\nFourthGear=52\r\n' >"My Games/Korvaneconfig.ini"; }
broken
wine "$keys" "My Games/Korvaneconfig.ini" </dev/null >unix.doctor 2>&1
advice=$(tr -d '\r' <unix.doctor | grep '^wine ')
[ "$advice" = "wine $keys set 'My Games\\Korvaneconfig.ini' Clutch=Shift FirstGear=1" ] ||
  { fail "from a Linux shell: not the wine command"; cat unix.doctor >&2; }
bash -c "$advice" </dev/null >unix.set 2>&1 || { fail "from a Linux shell: the printed command failed: $advice"; cat unix.set >&2; }
[ "$(code Clutch "My Games/Korvaneconfig.ini")$(code FirstGear "My Games/Korvaneconfig.ini")" = 1649 ] ||
  fail "from a Linux shell: the printed command did not mend the file"
mkdir tool && cp "$keys" tool/ && broken && cp "My Games/Korvaneconfig.ini" tool/
(cd tool && wine korvane-keys.exe Korvaneconfig.ini </dev/null) >own.doctor 2>&1
tr -d '\r' <own.doctor | grep -qx 'wine korvane-keys.exe set Korvaneconfig.ini Clutch=Shift FirstGear=1' ||
  { fail "in the program's folder: not wine korvane-keys.exe"; cat own.doctor >&2; }
# From cmd, which PowerShell's rule (nothing from the current folder without
# .\) must also run: .\korvane-keys.exe, after a pushd into its folder, the
# file by its whole path, quoted for both; run by cmd as printed, it mends.
broken
wine cmd /c "$(windows_path "$keys")" "My Games\Korvaneconfig.ini" </dev/null >cmd.doctor 2>&1
tr -d '\r' <cmd.doctor | sed -n '/^To mend it:$/,$p' | sed 1d >mend.bat
printf 'pushd %s\n.\\korvane-keys.exe set "%s" Clutch=Shift FirstGear=1\n' "$(windows_path "$bin")" \
  "$(windows_path "My Games/Korvaneconfig.ini")" | cmp -s - mend.bat ||
  { fail "from cmd: not pushd and .\\korvane-keys.exe"; cat cmd.doctor >&2; }
wine cmd /c mend.bat </dev/null >cmd.set 2>&1 || { fail "from cmd: the printed commands failed"; cat cmd.set >&2; }
[ "$(code Clutch "My Games/Korvaneconfig.ini")$(code FirstGear "My Games/Korvaneconfig.ini")" = 1649 ] ||
  fail "from cmd: the printed commands did not mend the file"

# A dotless i: only the file named changes, not the one the ANSI code page would make of it.
cp "$sample" Korvaneconfig.ini
cp "$sample" Korvaneconfıg.ini
wine "$keys" set Korvaneconfıg.ini Clutch=Ctrl >dotless.out 2>&1 || fail "a dotless i: exit status $?"
[ "$(code Clutch Korvaneconfıg.ini)" = 17 ] || fail "a dotless i: the file named is unchanged"
cmp -s Korvaneconfig.ini "$sample" || fail "a dotless i: Korvaneconfig.ini was edited instead"

finish "korvane-keys.exe and korvane-sim.exe work in folders and on names of any script"
