#!/usr/bin/env bash
# The list that CI's release job attests (build/attest/SHA256SUMS, which the
# Windows build writes beside the release): in the format of SHA256SUMS, one
# line for the published zip and one for each file in it, no other, each with
# that file's SHA-256, so that `gh attestation verify` finds the provenance of
# any of them.
# usage: check_attest_list.sh RELEASE_DIR ATTEST_LIST CMAKE WORK_DIR
set -u
release=$(realpath -- "$1") list=$(realpath -- "$2") cmake=$3 work=$4
failures=0
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }

zips=("$release"/*.zip)
[ ${#zips[@]} -eq 1 ] && [ -f "${zips[0]}" ] ||
  { echo "no single zip in $release: the Windows build (bash scripts/release.sh) makes it" >&2; exit 1; }
[ -r "$list" ] || { echo "cannot read $list: the Windows build (bash scripts/release.sh) writes it" >&2; exit 1; }
zip=${zips[0]##*/}

rm -rf "$work"
mkdir -p "$work/files"
(cd "$work/files" && "$cmake" -E tar xf "${zips[0]}") || { echo "cannot unpack $zip" >&2; exit 1; }
cp "${zips[0]}" "$work/files/"

malformed=$(grep -Evn '^[0-9a-f]{64}  [^/ ]+$' "$list")
[ -z "$malformed" ] || fail "$list has lines not in the format of SHA256SUMS: $malformed"
expected=$(cd "$work/files" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort)
listed=$(sed 's/^[0-9a-f]*  //' "$list" | LC_ALL=C sort)
if [ "$listed" != "$expected" ]; then
  fail "$list does not name exactly $zip and the files in it:"
  diff <(echo "$expected") <(echo "$listed") >&2
fi
(cd "$work/files" && sha256sum --check --strict --quiet "$list") >&2 ||
  fail "a checksum in $list is not that of the file it names"

[ "$failures" -eq 0 ] || exit 1
rm -rf "$work"
echo "$list attests $zip and its $(($(wc -l <"$list") - 1)) files"
