#!/usr/bin/env bash
# The Wine tests run every check of the bundle: each check that
# korvane-check.exe --list names matches the patterns of exactly one group
# (one Wine test), and the bundle lists every fixture check the source tree
# has (a bundle left from an older build lacks the new ones).
# usage: check_groups_under_wine.sh PREFIX BUNDLE FIXTURE_CHECK... -- GROUP:PATTERN...
# A PATTERN is a check's name, or PREFIX* for every name that begins so, as
# korvane-check.exe reads its arguments.
set -u
prefix=$1 bundle=$2
shift 2
fixtures=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do fixtures+=("$1"); shift; done
[ $# -gt 0 ] || { echo "usage: check_groups_under_wine.sh PREFIX BUNDLE FIXTURE_CHECK... -- GROUP:PATTERN..." >&2; exit 2; }
shift
groups=("$@")
. "$(dirname "$0")/wine_env.sh" "$prefix"
cd "$bundle" || exit 1
mapfile -t listed < <(wine korvane-check.exe --list </dev/null | tr -d '\r')
[ ${#listed[@]} -gt 0 ] || { echo "korvane-check.exe --list names no check in $bundle" >&2; exit 1; }

matches() { # NAME PATTERN
  case $2 in
    *\*) [[ $1 == "${2%\*}"* ]] ;;
    *) [ "$1" = "$2" ] ;;
  esac
}
failures=0
for name in "${listed[@]}"; do
  owners=()
  for entry in "${groups[@]}"; do
    matches "$name" "${entry#*:}" && owners+=("${entry%%:*}")
  done
  case ${#owners[@]} in
    1) ;;
    0) echo "FAIL $name: no Wine test runs it; give it a group in tests/CMakeLists.txt (wine_check_group)" >&2
       failures=$((failures + 1)) ;;
    *) echo "FAIL $name: run by ${owners[*]}; its groups' patterns must not overlap" >&2
       failures=$((failures + 1)) ;;
  esac
done
for fixture in "${fixtures[@]}"; do
  printf '%s\n' "${listed[@]}" | grep -qxF -- "$fixture" || {
    echo "FAIL $fixture: not in the bundle $bundle; cmake --build --preset linux lays it out afresh" >&2
    failures=$((failures + 1))
  }
done
[ "$failures" -eq 0 ] || exit 1
echo "${#listed[@]} checks, each run by one Wine test; the bundle holds all ${#fixtures[@]} fixture checks"
