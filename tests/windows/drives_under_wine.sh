#!/usr/bin/env bash
# Every drive scenario through korvane-sim.exe with Korvane.asi under Wine,
# all in one Wine session (one batch file), and each trace compared byte for
# byte with the committed trace and with the Linux build's.
# usage: drives_under_wine.sh PREFIX WINDOWS_SIM WINDOWS_PLUGIN LINUX_SIM LINUX_PLUGIN DRIVES_DIR WORK_DIR
set -eu
prefix=$1 windows_sim=$2 windows_plugin=$3 linux_sim=$4 linux_plugin=$5 drives=$6 work=$7
. "$(dirname "$0")/wine_env.sh" "$prefix"

rm -rf "$work"
mkdir -p "$work"
names=()
printf '@echo off\r\n' >"$work/drives.bat"
for dir in "$drives"/*/; do
  name=$(basename "$dir")
  names+=("$name")
  printf '"%s" run "%s" --dir "%s" --plugin "%s" >"%s" 2>"%s"\r\necho %%ERRORLEVEL%% >"%s"\r\n' \
    "$(windows_path "$windows_sim")" "$(windows_path "$dir/scenario")" \
    "$(windows_path "$dir")" "$(windows_path "$windows_plugin")" \
    "$(windows_path "$work/$name.windows")" "$(windows_path "$work/$name.stderr")" \
    "$(windows_path "$work/$name.status")"
done >>"$work/drives.bat"
[ ${#names[@]} -gt 0 ] || { echo "no drive scenarios in $drives" >&2; exit 1; }
wine cmd /c "$(windows_path "$work/drives.bat")" </dev/null

failures=0
fail() {
  echo "FAIL $1" >&2
  failures=$((failures + 1))
}
for name in "${names[@]}"; do
  dir=$drives/$name
  status=$(tr -dc 0-9 <"$work/$name.status" 2>/dev/null || true)
  if [ "$status" != 0 ]; then
    fail "$name: korvane-sim.exe exited with '${status:-nothing}'"
    cat "$work/$name.stderr" >&2
    continue
  fi
  "$linux_sim" run "$dir/scenario" --dir "$dir" --plugin "$linux_plugin" >"$work/$name.linux"
  # Both builds come from the current sources (cmake --build --preset linux
  # builds the Windows one too), so a difference between them is the platform's.
  if ! cmp -s "$work/$name.linux" "$work/$name.windows"; then
    fail "$name: the Windows trace differs from the Linux build's, both built from these sources:"
    diff -u "$work/$name.linux" "$work/$name.windows" | head -n 40 >&2
  elif [ ! -f "$dir/expected.trace" ]; then
    fail "$name: no expected.trace: bash scripts/update-expected.sh writes it from the current build"
  elif ! cmp -s "$dir/expected.trace" "$work/$name.windows"; then
    fail "$name: both builds give another trace than expected.trace:"
    diff -u "$dir/expected.trace" "$work/$name.windows" | head -n 40 >&2
    echo "a change you meant? bash scripts/update-expected.sh rewrites it; review it with git diff" >&2
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo "${#names[@]} drives: Windows traces identical to the expected and the Linux ones"
