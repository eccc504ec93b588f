# Sourced by the Wine tests of korvane-keys.exe: their arguments, Wine on the
# suite's prefix, a fresh work folder to run in, and a count of failures.
#   fail WHAT      counts a failed case
#   code NAME FILE the code the Linux reader gives the key NAME in FILE
#   same_as_expected WHAT EXPECTED OUTPUT
#                  fails unless OUTPUT (a file, CR LF read as LF) is the
#                  committed EXPECTED file, showing the first differing lines
#   finish WHAT    ends the test
# usage: . keys_wine_test.sh PREFIX WINDOWS_BIN WINDOWS_TEST_BIN LINUX_KORVANE_SIM SOURCE_DIR WORK_DIR
set -u
prefix=$1 bin=$(realpath "$2") test_bin=$(realpath "$3") sim=$(realpath "$4") source=$(realpath "$5")
work=$(realpath -m "$6")
. "$(dirname "${BASH_SOURCE[0]}")/wine_env.sh" "$prefix"
keys=$bin/korvane-keys.exe
sample=$source/dist/Korvaneconfig.ini
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
failures=0
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }
code() { "$sim" keys "$2" | sed -n "s/^$1=//p"; }
same_as_expected() {
  tr -d '\r' <"$3" | diff -u "$2" - >"$work/expected.diff" && return 0
  fail "$1 differs from ${2#"$source"/} (a change you meant? bash scripts/update-expected.sh rewrites it):"
  sed -n '3,14p' "$work/expected.diff" >&2
}
finish() {
  [ "$failures" -eq 0 ] || exit 1
  echo "$1"
}
