#!/usr/bin/env bash
# korvane-keys.exe under Wine waits for Enter only when its window would close
# with it: alone on a console of its own and started by a Windows program, as
# Explorer starts it on a double-click or a drop (own_console_check.exe, under
# xvfb-run so that Wine can open the console's window). From a console that a
# shell shares (cmd /c), and from a Linux terminal, where Wine gives it a
# console of its own but no Windows program started it, it never waits,
# --version included. Double-clicked, it looks for the key file beside itself
# and in the current folder, names a misnamed one, or offers to make one by
# pressing keys.
# usage: console_wait_under_wine.sh PREFIX WINDOWS_KEYS OWN_CONSOLE_CHECK KEYFILES_DIR WORK_DIR
set -u
prefix=$1 windows_keys=$(realpath "$2") own_console=$(realpath "$3") keyfiles=$(realpath "$4")
work=$(realpath -m "$5")
. "$(dirname "$0")/wine_env.sh" "$prefix"
command -v script >/dev/null || korvane_missing script bsdutils
command -v xvfb-run >/dev/null || korvane_missing xvfb-run xvfb
command -v xauth >/dev/null || korvane_missing xauth xauth # xvfb-run needs it

rm -rf "$work"
mkdir -p "$work"
cd "$keyfiles" || exit 1
failures=0
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }
prompt='Press Enter to close this window.'

# What a terminal shows, as one line of text without spaces: Wine's console
# paints the screen with cursor moves in place of the spaces.
squash() { sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$1" | tr -d ' \t\r\n'; }
squashed_prompt=$(tr -d ' ' <<<"$prompt")

# On a Linux terminal, nothing typed: it must end by itself within a minute
# (else it waited for a key that never came) and never ask for Enter.
on_terminal() { # NAME EXPECTED_STATUS COMMAND_LINE
  local name=$1 expected=$2
  timeout 60 script -qec "$3" /dev/null </dev/null >"$work/$name.screen"
  local got=$?
  if [ "$got" -eq 124 ]; then
    fail "$name: still running after a minute: it waited for Enter"
  elif [ "$got" -ne "$expected" ]; then
    fail "$name: exit status $got, expected $expected; the screen:"
    squash "$work/$name.screen" | tail -c 600 | sed 's/^/  /' >&2
    echo >&2
  fi
  if grep -qF "$squashed_prompt" <(squash "$work/$name.screen"); then
    fail "$name: asked for Enter"
  fi
}

on_terminal from_terminal 1 "wine '$windows_keys' worked_example.ini"
grep -qF "NotOK:4warningsabove." <(squash "$work/from_terminal.screen") ||
  fail "from a terminal: the worked example was not explained"
on_terminal version_from_terminal 0 "wine '$windows_keys' --version"
on_terminal help_from_terminal 0 "wine '$windows_keys' --help"
on_terminal nothing_from_terminal 2 "wine '$windows_keys'"
grep -qF "nokeyfilegiven" <(squash "$work/nothing_from_terminal.screen") ||
  fail "from a terminal without a file: no word of the missing file"
on_terminal from_console 1 "wine cmd /c '$windows_keys' worked_example.ini"
on_terminal two_from_console 1 "wine cmd /c '$windows_keys' worked_example.ini empty.ini"
on_terminal version_from_console 0 "wine cmd /c '$windows_keys' --version"

# On a console of its own: each step waits for TEXT on its screen after the
# last answer, then types KEYS (hex virtual-key codes; 0D is Enter); the
# program must still be running to take them and must then end with its
# exit status. The last step answers the request for Enter.
on_own_console() { # NAME EXPECTED_STATUS [TEXT KEYS]... -- PROGRAM [ARG...]
  local name=$1 expected=$2
  shift 2
  timeout 120 xvfb-run -a wine "$own_console" "$@" </dev/null >"$work/$name.screen" 2>"$work/$name.err"
  local got=$?
  if [ "$got" -ne "$expected" ]; then
    fail "$name: exit status $got, expected $expected"
    cat "$work/$name.err" "$work/$name.screen" >&2
  fi
}
# The same, started from FOLDER. Not in a subshell: a step's failures must
# reach the count.
on_own_console_in() { # FOLDER NAME EXPECTED_STATUS [TEXT KEYS]... -- PROGRAM [ARG...]
  local folder=$1 back=$PWD
  shift
  cd "$folder" || { fail "$2: cannot enter $folder"; return; }
  on_own_console "$@"
  cd "$back" || exit 1
}
on_own_console dropped_file 1 "Not OK: 4 warnings above.$prompt" 0D -- \
  "$windows_keys" worked_example.ini
on_own_console two_files 1 "Not OK: 4 warnings above." - "Not OK: 4 warnings above.$prompt" 0D -- \
  "$windows_keys" worked_example.ini worked_example_crlf.ini
on_own_console version 0 "korvane-keys 0." - "$prompt" 0D -- "$windows_keys" --version

# Double-clicked, without a file: it looks beside itself and in the current
# folder (a copy of the program in bin/, started from current/).
sample=$(realpath "$keyfiles/../../dist/Korvaneconfig.ini")
explorer_folder() { # NAME
  rm -rf "$work/$1"
  mkdir -p "$work/$1/bin" "$work/$1/current"
  cp "$windows_keys" "$work/$1/bin/"
}
# Found: explained, then it offers to choose the keys by pressing them.
# Declined, it closes on Enter, the file as it was; taken, the clutch pressed
# anew (Ctrl) and the gears kept with Enter.
explorer_folder found
cp "$sample" "$work/found/bin/"
on_own_console_in "$work/found/current" found 0 "Korvaneconfig.ini." - "OK: the clutch and all four gears are bound" - \
  "To choose the keys of" - "by pressing them, type B and press Enter" 0D \
  "$prompt" 0D -- "$work/found/bin/korvane-keys.exe"
cmp -s "$sample" "$work/found/bin/Korvaneconfig.ini" || fail "found, bind declined: the key file changed"
on_own_console_in "$work/found/current" found_bind 0 "by pressing them, type B and press Enter" 42,0D "clutch" 11 \
  "first gear" 0D "second gear" 0D "third gear" 0D "fourth gear" 0D "$prompt" 0D -- \
  "$work/found/bin/korvane-keys.exe"
grep -q '^Clutch=17' "$work/found/bin/Korvaneconfig.ini" ||
  fail "found, bind taken: the clutch pressed is not in the key file"
[ "$(grep -c '^[A-Za-z]*=' "$work/found/bin/Korvaneconfig.ini")" -eq "$(grep -c '^[A-Za-z]*=' "$sample")" ] ||
  fail "found, bind taken: key lines added or lost"
explorer_folder misnamed
cp "$sample" "$work/misnamed/current/Korvaneconfig.ini.txt"
on_own_console_in "$work/misnamed/current" misnamed 1 "Rename it to Korvaneconfig.ini." - \
  "File name extensions (Windows 11)" - "$prompt" 0D -- "$work/misnamed/bin/korvane-keys.exe"
# None: it offers bind. Declined, it closes on Enter; taken, the keys pressed
# on its console bind, and the file is made beside it.
explorer_folder none
on_own_console_in "$work/none/current" declined 2 "To make one by pressing the keys you want, type B and press Enter" 0D \
  "$prompt" 0D -- "$work/none/bin/korvane-keys.exe"
[ ! -e "$work/none/bin/Korvaneconfig.ini" ] || fail "declined: a key file was made"
# Its own messages fit the window: no row of the 80-column console filled to
# its last column, where the console would have wrapped the line itself.
for name in misnamed declined; do
  [ "$(awk 'length >= 80' "$work/$name.screen" | wc -l)" -eq 0 ] ||
  fail "$name: a line reaches the console's last column"
done
on_own_console_in "$work/none/current" bind 0 "type B and press Enter" 42,0D \
  "Press the key for the clutch (none yet; Enter skips it):" 51 \
  "Press the key for first gear (none yet; Enter skips it):" 31 \
  "second gear" 0D "third gear" 0D "fourth gear" 0D "$prompt" 0D -- "$work/none/bin/korvane-keys.exe"
printf '[Keys]\r\nClutch=81\r\nFirstGear=49\r\n' | cmp -s - "$work/none/bin/Korvaneconfig.ini" ||
  fail "bind from Explorer: not the key file pressed"

[ "$failures" -eq 0 ] || exit 1
echo "korvane-keys.exe waits for Enter only on a console of its own that a Windows program made"
