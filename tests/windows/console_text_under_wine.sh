#!/usr/bin/env bash
# The console library under Wine (console_text_check.exe): UTF-8 text shows
# as itself on a Windows console, which it reaches as UTF-16 (the console's
# code page would garble the bytes), and the width is the console's, one
# column short of its window; on a Linux terminal it shows as itself too;
# into a pipe it goes as the UTF-8 bytes, with the width 80.
# usage: console_text_under_wine.sh PREFIX CONSOLE_TEXT_CHECK OWN_CONSOLE_CHECK WORK_DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
prefix=$1 check=$(realpath "$2") own_console=$(realpath "$3") work=$(realpath -m "$4")
. "$here/wine_env.sh" "$prefix"
command -v script >/dev/null || korvane_missing script bsdutils
command -v xvfb-run >/dev/null || korvane_missing xvfb-run xvfb
command -v xauth >/dev/null || korvane_missing xauth xauth # xvfb-run needs it
/usr/bin/python3 -c 'import pyte' 2>/dev/null || korvane_missing pyte python3-pyte
export LC_ALL=C.UTF-8
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
failures=0
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }
names=$(printf '\xd0\x9f\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0 \xd0\x98\xd0\xb3\xd1\x80\xd0\xb0 \xe6\xb8\xb8\xe6\x88\x8f')

# expect_screen NAME FILE WIDTH: FILE shows the names, then the width.
expect_screen() {
  if [ "$(sed -n 1p "$2")" != "$names" ] || [ "$(sed -n 2p "$2")" != "columns $3" ]; then
    fail "$1: expected '$names' and 'columns $3', got:"
    cat "$2" >&2
  fi
}

timeout 120 xvfb-run -a wine "$own_console" -- "$check" </dev/null >own_console.screen 2>own_console.err ||
  { fail "on a console of its own: exit status $?"; cat own_console.err >&2; }
expect_screen "on a console of its own" own_console.screen 79

timeout 120 script -qec "stty cols 100 rows 24; wine '$check'" /dev/null </dev/null >terminal.capture ||
  fail "on a Linux terminal: exit status $?"
/usr/bin/python3 "$here/../console/terminal_screen.py" 100 24 terminal.capture >terminal.screen
expect_screen "on a Linux terminal" terminal.screen 99

timeout 120 wine "$check" </dev/null >piped.out || fail "into a pipe: exit status $?"
printf '%s\ncolumns 80\n' "$names" | cmp -s - <(tr -d '\r' <piped.out) ||
  { fail "into a pipe: not the UTF-8 bytes and the width 80:"; cat -A piped.out >&2; }

[ "$failures" -eq 0 ] || exit 1
echo "console text reaches a Windows console as itself, and a pipe as UTF-8"
