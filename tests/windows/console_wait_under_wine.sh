#!/usr/bin/env bash
# korvane-keys.exe under Wine: when a player drops a key file onto it (or
# double-clicks it), the console that opens for it alone stays until Enter;
# started from a console, or with two files, it explains and ends. (With its
# input redirected it explains and ends: korvane-check's
# korvane_keys.worked_example.)
# A pseudo-terminal gives the program a real Wine console: run alone on it,
# the program is the console's only process, as when Explorer starts it;
# run through cmd /c, it shares the console with the shell.
# usage: console_wait_under_wine.sh PREFIX WINDOWS_KEYS KEYFILES_DIR WORK_DIR
set -u
prefix=$1 windows_keys=$(realpath "$2") keyfiles=$3 work=$(realpath -m "$4")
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

# From a console: the shell shares it, so the program ends at once.
on_terminal from_console 1 "wine cmd /c '$windows_keys' worked_example.ini"
grep -qF "NotOK:2warningsabove." <(squash "$work/from_console.screen") ||
  fail "from a console: the worked example was not explained"
# Two files dropped at once are not the player's single key file.
on_terminal two_files 1 "wine '$windows_keys' worked_example.ini empty.ini"

# As from Explorer: says its piece, asks for Enter, waits for it, then ends
# with its own exit status. Enter is typed once the prompt shows.
from_explorer() { # NAME EXPECTED_STATUS TEXT_BEFORE_PROMPT [ARG...]
  local name=$1 expected=$2 before
  before=$(tr -d ' ' <<<"$3")
  shift 3
  local screen=$work/$name.screen keyboard=$work/$name.keyboard
  mkfifo "$keyboard"
  timeout 60 script -qec "wine '$windows_keys' $*" /dev/null <"$keyboard" >"$screen" 2>&1 &
  local runner=$!
  exec 9>"$keyboard"
  for _ in $(seq 600); do
    grep -qF "$squashed_prompt" <(squash "$screen") && break
    kill -0 "$runner" 2>/dev/null || break
    sleep 0.1
  done
  if grep -qF "$before$squashed_prompt" <(squash "$screen"); then
    kill -0 "$runner" 2>/dev/null || fail "$name: ended without waiting for Enter"
    printf '\r' >&9
  else
    fail "$name: no '$3' followed by '$prompt'"
  fi
  exec 9>&-
  wait "$runner"
  local got=$?
  if [ "$got" -eq 124 ]; then
    fail "$name: Enter did not end it"
  elif [ "$got" -ne "$expected" ]; then
    fail "$name: exit status $got, expected $expected"
  fi
}
from_explorer dropped_file 1 "Not OK: 2 warnings above." worked_example.ini
# Double-clicked, without a file: how to use it, and the usage error's status.
from_explorer double_clicked 2 "To check a key file, drop it onto korvane-keys.exe."

[ "$failures" -eq 0 ] || exit 1
echo "korvane-keys.exe waits for Enter only when it has the console to itself"
