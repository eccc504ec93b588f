#!/usr/bin/env bash
# Writes the expected output of the loader checks that only the Windows loader
# can answer (dll_main_check.exe, share_mode_check.exe) from the check bundle
# under Wine, each run as korvane-check.exe runs it: in an empty folder of its
# own, on the bundle's plugin/Korvane.asi. scripts/update-expected.sh runs it.
# usage: loader_outputs.sh PREFIX BUNDLE EXPECTED_DIR
set -eu
prefix=$1 bundle=$(realpath "$2") expected=$(realpath "$3")
. "$(dirname "$0")/wine_env.sh" "$prefix"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# NAME [ARG...]: the program NAME.exe and its output NAME.expected
write() {
  local name=$1
  shift
  mkdir "$scratch/$name"
  (cd "$scratch/$name" && wine "$bundle/$name.exe" "$(windows_path "$bundle/plugin/Korvane.asi")" "$@" </dev/null) \
    >"$scratch/$name.out" || { echo "$name.exe failed under Wine" >&2; exit 1; }
  cmp -s "$scratch/$name.out" "$expected/$name.expected" ||
    { cp "$scratch/$name.out" "$expected/$name.expected" && echo "rewrote $expected/$name.expected"; }
}
write dll_main_check
write share_mode_check .
