#!/usr/bin/env bash
# The Wine tests need the Windows build: say how to make it when a file is
# missing. The player's folder holds what a player gets and nothing else: the
# stand-in ScriptHookV.dll there would replace the real host of a player who
# copies that folder into the game.
# usage: check_build.sh PLAYER_BIN "PLAYER_FILE..." TEST_BIN "TEST_FILE..."
set -u
player_bin=$1 test_bin=$3
read -ra player_files <<<"$2"
read -ra test_files <<<"$4"
failures=0
need() {
  [ -f "$1" ] && return
  echo "missing $1: cmake --build --preset linux builds the Windows build too" >&2
  failures=1
}
for file in "${player_files[@]}"; do need "$player_bin/$file"; done
for file in "${test_files[@]}"; do need "$test_bin/$file"; done

others=$(cd "$player_bin" 2>/dev/null && ls -A | grep -vxF -f <(printf '%s\n' "${player_files[@]}"))
if [ -n "$others" ]; then
  echo "$player_bin holds more than what a player gets (${player_files[*]}):" \
       "$(tr '\n' ' ' <<<"$others")- remove the folder and build again" >&2
  failures=1
fi
[ "$failures" -eq 0 ] && echo "$player_bin: ${player_files[*]}; $test_bin: ${test_files[*]}"
exit $failures
