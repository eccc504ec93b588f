#!/usr/bin/env bash
# The release as the Windows build publishes it (scripts/release.sh, or the
# Linux build's Windows step): the zip and its SHA256SUMS,
# the zip's exact file list (never the stand-in host), each file the one the
# build made, every text file with CR LF line ends, and the docs' Linux way to
# verify a download, run exactly as they write it, both on the zip and on the
# unpacked files.
# usage: check_release.sh RELEASE_DIR VERSION WINDOWS_BIN SOURCE_DIR CMAKE WORK_DIR
set -u
release=$1 version=$2 windows_bin=$3 source=$4 cmake=$5 work=$6
failures=0
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }
zip=Korvane-$version-win64.zip

[ -f "$release/$zip" ] || {
  echo "no $release/$zip: cmake --build --preset linux makes it (or bash scripts/release.sh)" >&2
  exit 1
}
published=$(cd "$release" && ls -A)
[ "$published" = "$(printf '%s\n' "$zip" SHA256SUMS | LC_ALL=C sort)" ] ||
  fail "$release holds '$(tr '\n' ' ' <<<"$published")', not just $zip and SHA256SUMS"

# The docs' Linux check, the one fenced sh block of "Verify a download" in
# docs/maintaining/release.md; the players' README.txt must give the same command.
verify=$(awk '/^## / { inside = ($0 == "## Verify a download") }
              inside && /^```/ { if (block) exit; block = ($0 == "```sh"); next }
              inside && block' "$source/docs/maintaining/release.md")
[ -n "$verify" ] || { echo "docs/maintaining/release.md: no sh block under '## Verify a download'" >&2; exit 1; }
grep -qxF "  $verify" "$source/dist/README.txt" ||
  fail "dist/README.txt does not give the Linux check '$verify' on a line of its own, indented by two spaces"
readme_check() { # NAME DIR EXPECTED_STATUS
  (cd "$2" && bash -c "$verify") >"$work/$1.out" 2>&1
  local got=$?
  [ "$got" -eq "$3" ] || { fail "$1: the docs' '$verify' exits $got, expected $3"; cat "$work/$1.out" >&2; }
}

rm -rf "$work"
mkdir -p "$work/unpacked"
readme_check download "$release" 0
grep -qxF "$zip: OK" "$work/download.out" || fail "the published SHA256SUMS does not check $zip"

(cd "$work/unpacked" && "$cmake" -E tar xf "$release/$zip") || { echo "cannot unpack $zip" >&2; exit 1; }
expected='Korvane.asi
Korvaneconfig.ini
LICENSE.txt
README.txt
SHA256SUMS
korvane-keys.exe'
entries=$(cd "$work/unpacked" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort)
if [ "$entries" != "$expected" ]; then
  fail "$zip holds other files than the six for players:"
  diff <(echo "$expected") <(echo "$entries") >&2
fi
for never in ScriptHookV.dll korvane-sim.exe korvane-check.exe dll_main_check.exe share_mode_check.exe version_check.exe reload_check.exe; do
  [ -e "$work/unpacked/$never" ] && fail "$zip holds $never, which players must never get"
done

# Every text file of the zip: the repository's, with CR LF line ends for Notepad.
for pair in Korvaneconfig.ini:dist/Korvaneconfig.ini README.txt:dist/README.txt LICENSE.txt:LICENSE; do
  text=${pair%%:*} origin=${pair#*:}
  [ -f "$work/unpacked/$text" ] || continue
  sed 's/$/\r/' "$source/$origin" | cmp -s "$work/unpacked/$text" - ||
    fail "$text in the zip is not $origin with CR LF line ends (a stale zip? bash scripts/release.sh makes it anew)"
  [ "$(grep -c $'\r$' "$work/unpacked/$text")" -eq "$(wc -l <"$work/unpacked/$text")" ] ||
    fail "$text in the zip has lines without CR LF"
done

# Each other file is the one the build made.
for pair in "Korvane.asi:$windows_bin/Korvane.asi" "korvane-keys.exe:$windows_bin/korvane-keys.exe"; do
  name=${pair%%:*} origin=${pair#*:}
  [ -f "$work/unpacked/$name" ] || continue
  cmp -s "$work/unpacked/$name" "$origin" ||
    fail "$name in the zip is not $origin (a stale zip? cmake --build --preset linux makes it anew)"
done

# SHA256SUMS names every other file, once, and each checks.
listed=$(sed 's/^[0-9a-f]\{64\}  //' "$work/unpacked/SHA256SUMS" | LC_ALL=C sort)
[ "$listed" = "$(grep -vx SHA256SUMS <<<"$expected")" ] ||
  fail "SHA256SUMS lists '$(tr '\n' ' ' <<<"$listed")', not each of the other five files"
readme_check unpacked "$work/unpacked" 0
# And the check catches a changed file.
printf 'x' >>"$work/unpacked/Korvane.asi"
readme_check tampered "$work/unpacked" 1
grep -qxF "Korvane.asi: FAILED" "$work/tampered.out" || fail "a changed Korvane.asi is not reported"

[ "$failures" -eq 0 ] || exit 1
echo "$zip: the six files for players, each checksum OK, as the docs' '$verify' shows"
