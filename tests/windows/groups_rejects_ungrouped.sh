#!/usr/bin/env bash
# check_groups_under_wine.sh must catch a check that no Wine test runs, one
# that two run, and a fixture the bundle lacks: given the groups of
# tests/CMakeLists.txt it passes, and each case below breaks them once.
# usage: groups_rejects_ungrouped.sh PREFIX BUNDLE FIXTURE_CHECK... -- GROUP:PATTERN...
set -u
check=$(dirname "$0")/check_groups_under_wine.sh
prefix=$1 bundle=$2
shift 2
fixtures=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do fixtures+=("$1"); shift; done
shift
groups=("$@")
failures=0
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }
# case NAME EXPECTED_STATUS TEXT FIXTURES... -- GROUPS...
case_of() {
  local name=$1 expected=$2 text=$3
  shift 3
  local output
  output=$(bash "$check" "$prefix" "$bundle" "$@" 2>&1)
  local got=$?
  [ "$got" -eq "$expected" ] || fail "$name: exit status $got, expected $expected"$'\n'"$output"
  [ -z "$text" ] || grep -qF -- "$text" <<<"$output" || fail "$name: no '$text' in:"$'\n'"$output"
}
case_of "the groups as they are" 0 "" "${fixtures[@]}" -- "${groups[@]}"
last=${groups[${#groups[@]} - 1]}
case_of "a group left out" 1 "no Wine test runs it" "${fixtures[@]}" -- "${groups[@]:0:${#groups[@]}-1}"
case_of "a check in two groups" 1 "run by ${last%%:*} extra.group" "${fixtures[@]}" -- "${groups[@]}" "extra.group:${last#*:}"
case_of "a fixture the bundle lacks" 1 "FAIL drive.not_built: not in the bundle" \
  "${fixtures[@]}" drive.not_built -- "${groups[@]}"
[ "$failures" -eq 0 ] || exit 1
echo "the group check catches a check left out, one run twice and a fixture not built"
