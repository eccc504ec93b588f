#!/usr/bin/env bash
# korvane-keys.exe under Wine: when a player drops key files onto it (or
# double-clicks it), the console that opens for it alone stays until Enter;
# started from a console it explains and ends. (With its input redirected it
# explains and ends: korvane-check's korvane_keys.worked_example.)
# Double-clicked, it looks for the key file beside itself and in the current
# folder, names a misnamed one, or offers to make one by pressing keys.
# A pseudo-terminal gives the program a real Wine console: run alone on it,
# the program is the console's only process, as when Explorer starts it;
# run through cmd /c, it shares the console with the shell.
# usage: console_wait_under_wine.sh PREFIX WINDOWS_KEYS KEYFILES_DIR WORK_DIR
set -u
prefix=$1 windows_keys=$(realpath "$2") keyfiles=$(realpath "$3") work=$(realpath -m "$4")
. "$(dirname "$0")/wine_env.sh" "$prefix"
command -v script >/dev/null || korvane_missing script bsdutils

rm -rf "$work"
mkdir -p "$work"
cd "$keyfiles"
failures=0
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }
prompt='Press Enter to close this window.'

# What a console shows, as one line of text without spaces: Wine's console
# paints the screen with cursor moves in place of the spaces.
squash() { sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$1" | tr -d ' \t\r\n'; }
squashed_prompt=$(tr -d ' ' <<<"$prompt")

# On a terminal of its own; fails the case when it does not end within a
# minute, which here means it waited for a key that never came.
on_terminal() { # NAME EXPECTED_STATUS COMMAND_LINE
  local name=$1 expected=$2
  timeout 60 script -qec "$3" /dev/null </dev/null >"$work/$name.screen"
  local got=$?
  if [ "$got" -eq 124 ]; then
    fail "$name: still running after a minute: it waited for Enter"
  elif [ "$got" -ne "$expected" ]; then
    fail "$name: exit status $got, expected $expected"
  fi
  if grep -qF "$squashed_prompt" <(squash "$work/$name.screen"); then
    fail "$name: asked for Enter"
  fi
}

# From a console: the shell shares it, so the program ends at once; also with two files.
on_terminal from_console 1 "wine cmd /c '$windows_keys' worked_example.ini"
grep -qF "NotOK:4warningsabove." <(squash "$work/from_console.screen") ||
  fail "from a console: the worked example was not explained"
on_terminal two_from_console 1 "wine cmd /c '$windows_keys' worked_example.ini empty.ini"
# As from Explorer: a conversation on a terminal of the program's own. Each
# step waits for TEXT on the screen (spaces aside) after the last answer,
# then types ANSWER, if any; the program must then end with its exit status. The
# last step answers the request for Enter before the window closes.
converse() { # NAME EXPECTED_STATUS COMMAND_LINE [TEXT ANSWER]...
  local name=$1 expected=$2 command=$3
  shift 3
  local screen=$work/$name.screen keyboard=$work/$name.keyboard
  mkfifo "$keyboard"
  timeout 60 script -qec "$command" /dev/null <"$keyboard" >"$screen" 2>&1 &
  local runner=$!
  exec 9>"$keyboard"
  local seen=0 text
  while [ $# -ge 2 ]; do
    text=$(tr -d ' ' <<<"$1")
    for _ in $(seq 600); do
      squash "$screen" | tail -c +$((seen + 1)) | grep -qF -- "$text" && break
      kill -0 "$runner" 2>/dev/null || break
      sleep 0.1
    done
    if ! squash "$screen" | tail -c +$((seen + 1)) | grep -qF -- "$text"; then
      fail "$name: no '$1' on the screen"
      break
    fi
    kill -0 "$runner" 2>/dev/null || { fail "$name: ended before '$1' was answered"; break; }
    # Later text must come after this answer; a step without one only looks.
    [ -n "$2" ] && seen=$(squash "$screen" | wc -c) && printf "$2" >&9
    shift 2
  done
  exec 9>&-
  wait "$runner"
  local got=$?
  if [ "$got" -eq 124 ]; then
    fail "$name: did not end after its answers"
  elif [ "$got" -ne "$expected" ]; then
    fail "$name: exit status $got, expected $expected"
  fi
}
# Key files dropped onto it, one or two: explained, then Enter closes.
converse dropped_file 1 "wine '$windows_keys' worked_example.ini" \
  "Not OK: 4 warnings above.$prompt" '\r'
converse two_files 1 "wine '$windows_keys' worked_example.ini worked_example_crlf.ini" \
  "Not OK: 4 warnings above." '' "Not OK: 4 warnings above.$prompt" '\r'

# Double-clicked, without a file: it looks beside itself and in the current
# folder (a copy of the program in bin/, started from current/).
sample=$(realpath "$keyfiles/../../dist/Korvaneconfig.ini")
explorer_folder() { # NAME
  rm -rf "$work/$1"
  mkdir -p "$work/$1/bin" "$work/$1/current"
  cp "$windows_keys" "$work/$1/bin/"
}
explorer_folder found
cp "$sample" "$work/found/bin/"
(cd "$work/found/current" &&
  converse found 0 "wine '$work/found/bin/korvane-keys.exe'" \
    "Korvaneconfig.ini." '' "OK: the clutch and all four gears are bound" '' "$prompt" '\r')
explorer_folder misnamed
cp "$sample" "$work/misnamed/current/Korvaneconfig.ini.txt"
(cd "$work/misnamed/current" &&
  converse misnamed 1 "wine '$work/misnamed/bin/korvane-keys.exe'" \
    "it never reads Korvaneconfig.ini.txt: rename it to Korvaneconfig.ini." '' \
    "File name extensions (Windows 11)" '' "$prompt" '\r')
# None: it offers bind. Declined, it closes on Enter; taken, the keys typed
# on the terminal reach it as key presses, and the file is made beside it.
explorer_folder none
(cd "$work/none/current" &&
  converse declined 2 "wine '$work/none/bin/korvane-keys.exe'" \
    "To make one by pressing the keys you want, type B and press Enter" '\r' "$prompt" '\r')
[ ! -e "$work/none/bin/Korvaneconfig.ini" ] || fail "declined: a key file was made"
(cd "$work/none/current" &&
  converse bind 0 "wine '$work/none/bin/korvane-keys.exe'" \
    "type B and press Enter" 'b\r' "Press the key for the clutch (none yet; Enter skips it):" 'q' \
    "Press the key for first gear (none yet; Enter skips it):" '1' "second gear" '\r' \
    "third gear" '\r' "fourth gear" '\r' "$prompt" '\r')
printf '[Keys]\r\nClutch=81\r\nFirstGear=49\r\n' | cmp -s - "$work/none/bin/Korvaneconfig.ini" ||
  fail "bind from Explorer: not the key file typed"

[ "$failures" -eq 0 ] || exit 1
echo "korvane-keys.exe waits for Enter only when it has the console to itself"
