#!/usr/bin/env bash
# The Wine tests need the Windows build: say how to make it when a file is
# missing. A folder marked --only holds the files listed for it and nothing
# else: the player's folder, where the stand-in ScriptHookV.dll would replace
# the real host of a player who copies that folder into the game.
# usage: check_build.sh [--only] DIR "FILE..." [[--only] DIR "FILE..."]...
set -u
failures=0
while [ $# -gt 0 ]; do
  only=0
  [ "$1" = --only ] && { only=1; shift; }
  dir=$1
  read -ra files <<<"$2"
  shift 2
  for file in "${files[@]}"; do
    [ -f "$dir/$file" ] && continue
    echo "missing $dir/$file: cmake --build --preset linux builds the Windows build too" >&2
    failures=1
  done
  echo "$dir: ${files[*]}"
  [ "$only" -eq 1 ] || continue
  others=$(cd "$dir" 2>/dev/null && ls -A | grep -vxF -f <(printf '%s\n' "${files[@]}"))
  if [ -n "$others" ]; then
    echo "$dir holds more than ${files[*]}: $(tr '\n' ' ' <<<"$others")- remove the folder and build again" >&2
    failures=1
  fi
done
exit $failures
