#!/usr/bin/env bash
# check_groups_under_wine.sh must catch a check that no Wine test runs, one
# that two run, and a fixture the bundle lacks. It works on groups of its own,
# one per check the bundle lists, so it passes whatever groups
# tests/CMakeLists.txt gives (wine.checks_in_groups judges those): they pass
# as they are, and each case breaks them once.
# usage: groups_rejects_ungrouped.sh PREFIX BUNDLE
set -u
check=$(dirname "$0")/check_groups_under_wine.sh
prefix=$1 bundle=$2
. "$(dirname "$0")/wine_env.sh" "$prefix"
mapfile -t listed < <(cd "$bundle" && wine korvane-check.exe --list </dev/null | tr -d '\r')
[ ${#listed[@]} -ge 2 ] || { echo "korvane-check.exe --list names under two checks in $bundle" >&2; exit 1; }
groups=()
for name in "${listed[@]}"; do groups+=("group.$name:$name"); done
first=${listed[0]} last=${listed[${#listed[@]} - 1]}

failures=0
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }
# case NAME EXPECTED_STATUS TEXT FIXTURE... -- GROUP:PATTERN...
case_of() {
  local name=$1 expected=$2 text=$3
  shift 3
  local output
  output=$(bash "$check" "$prefix" "$bundle" "$@" 2>&1)
  local got=$?
  [ "$got" -eq "$expected" ] || fail "$name: exit status $got, expected $expected"$'\n'"$output"
  [ -z "$text" ] || grep -qxF -- "$text" <<<"$output" || fail "$name: no line '$text' in:"$'\n'"$output"
}
case_of "a group per check" 0 "" "$first" -- "${groups[@]}"
case_of "a check left out" 1 \
  "FAIL $last: no Wine test runs it; give it a group in tests/CMakeLists.txt (wine_check_group)" \
  -- "${groups[@]:0:${#groups[@]}-1}"
case_of "a check in two groups" 1 "FAIL $first: run by group.$first extra.group; its groups' patterns must not overlap" \
  -- "${groups[@]}" "extra.group:${first%%.*}*"
case_of "a fixture the bundle lacks" 1 \
  "FAIL drive.not_built: not in the bundle $bundle; cmake --build --preset linux lays it out afresh" \
  "$first" drive.not_built -- "${groups[@]}"
[ "$failures" -eq 0 ] || exit 1
echo "the group check catches a check left out, one run twice and a fixture not built"
