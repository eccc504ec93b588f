#!/usr/bin/env bash
# Every key file fixture through korvane-sim.exe keys under Wine, in one run:
# the Windows runtime's text-mode reading (CR LF, lone CR, Ctrl-Z) must give
# byte for byte the bindings of the committed files and of the Linux build.
# usage: keys_under_wine.sh PREFIX WINDOWS_SIM LINUX_SIM KEYFILES_DIR WORK_DIR
set -eu
prefix=$1 windows_sim=$2 linux_sim=$3 keyfiles=$4 work=$5
. "$(dirname "$0")/wine_env.sh" "$prefix"

rm -rf "$work"
mkdir -p "$work"
cd "$keyfiles"
# Relative names, so both builds print the same "== FILE" headers.
fixtures=(*.ini)
mapfile -t values <values.list
[ ${#fixtures[@]} -gt 0 ] || { echo "no key file fixtures in $keyfiles" >&2; exit 1; }

# What both must print: each fixture's bindings under its header, then the
# value texts' committed output, which has the headers already.
for file in "${fixtures[@]}"; do
  [ -f "${file%.ini}.bindings" ] || {
    echo "FAIL: no $keyfiles/${file%.ini}.bindings: bash scripts/update-expected.sh writes it from the current build" >&2
    exit 1
  }
  printf '== %s\n' "$file"
  cat "${file%.ini}.bindings"
done >"$work/expected"
cat values.bindings >>"$work/expected"

wine "$windows_sim" keys "${fixtures[@]}" "${values[@]}" >"$work/windows" </dev/null
"$linux_sim" keys "${fixtures[@]}" "${values[@]}" >"$work/linux"

if ! cmp -s "$work/linux" "$work/windows"; then
  echo "FAIL: the Windows bindings differ from the Linux build's, both built from these sources:" >&2
  diff -u "$work/linux" "$work/windows" | head -n 60 >&2
  exit 1
fi
if ! cmp -s "$work/expected" "$work/windows"; then
  echo "FAIL: both builds give other bindings than the committed ones:" >&2
  diff -u "$work/expected" "$work/windows" | head -n 60 >&2
  echo "a change you meant? bash scripts/update-expected.sh rewrites them; review them with git diff" >&2
  exit 1
fi
echo "$((${#fixtures[@]} + ${#values[@]})) key files: Windows bindings identical to the expected and the Linux ones"
