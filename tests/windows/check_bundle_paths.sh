#!/usr/bin/env bash
# The check bundle goes to another machine: no file in it may hold a path of
# this one (the source or build folder).
# usage: check_bundle_paths.sh BUNDLE PATH...
set -u
bundle=$1
shift
[ -d "$bundle" ] || { echo "no check bundle '$bundle': cmake --build --preset linux builds it" >&2; exit 1; }
failures=0
for path in "$@"; do
  found=$(grep -rlaF -- "$path" "$bundle")
  [ -z "$found" ] && continue
  echo "files in $bundle hold the path $path:" >&2
  sed 's/^/  /' <<<"$found" >&2
  failures=1
done
[ "$failures" -eq 0 ] || exit 1
echo "$(find "$bundle" -type f | wc -l) files, none holding a path of this machine"
