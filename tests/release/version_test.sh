#!/usr/bin/env bash
# The version lives in one place, the project() line of CMakeLists.txt; every
# place that shows it must agree: the programs' --version on Linux and, under
# Wine, on Windows, and the release zip's name. (The DLL's version resource
# has its own check, wine.version_resource.)
# usage: version_test.sh SOURCE_DIR LINUX_BIN WINDOWS_BIN WINDOWS_TEST_BIN RELEASE_DIR WINE_PREFIX
set -u
source=$1 linux_bin=$2 windows_bin=$3 windows_test_bin=$4 release=$5 prefix=$6
failures=0
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }

version=$(sed -n 's/^project(Korvane VERSION \([0-9][0-9.]*\)[ )].*/\1/p' "$source/CMakeLists.txt")
[ -n "$version" ] || { echo "CMakeLists.txt: no 'project(Korvane VERSION X.Y.Z' line" >&2; exit 1; }

shows() { # WHAT EXPECTED COMMAND...
  local what=$1 expected=$2
  shift 2
  local got
  got=$("$@" 2>&1 | tr -d '\r')
  [ "$got" = "$expected" ] || fail "$what prints '$got', expected '$expected'"
}
shows "korvane-keys --version" "korvane-keys $version" "$linux_bin/korvane-keys" --version
shows "korvane-sim --version" "korvane-sim $version" "$linux_bin/korvane-sim" --version

(
  . "$(dirname "$0")/../windows/wine_env.sh" "$prefix"
  shows "korvane-keys.exe --version" "korvane-keys $version" wine "$windows_bin/korvane-keys.exe" --version </dev/null
  shows "korvane-sim.exe --version" "korvane-sim $version" wine "$windows_test_bin/korvane-sim.exe" --version </dev/null
  exit $((failures > 0))
) || failures=$((failures + 1))

zips=$(cd "$release" 2>/dev/null && ls -- *.zip 2>/dev/null)
[ "$zips" = "Korvane-$version-win64.zip" ] ||
  fail "the release zip in $release is '${zips:-(none)}', expected Korvane-$version-win64.zip (cmake --build --preset linux makes it)"

[ "$failures" -eq 0 ] || exit 1
echo "version $version: korvane-keys, korvane-sim (Linux and Windows) and the zip's name agree"
