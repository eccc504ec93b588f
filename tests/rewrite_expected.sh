#!/usr/bin/env bash
# rewrite_expected.sh EXPECTED ACTUAL
# Puts ACTUAL's bytes in the place of the expected file EXPECTED, unless they
# are the same already, so that scripts/update-expected.sh never leaves one
# half written: through a temporary in EXPECTED's own folder, renamed over it
# only once whole, with the old file's mode (a new file's under the umask).
# Says "rewrote EXPECTED"; on any failure says why, leaves EXPECTED as it
# was and exits 1.
set -u
expected=$1 actual=$2
cmp -s "$expected" "$actual" && exit 0
folder=$(dirname "$expected")
cannot() { echo "cannot rewrite $expected: $*" >&2; exit 1; }
temporary=$(mktemp "$folder/.$(basename "$expected").XXXXXX") || cannot "no temporary file in $folder"
trap 'rm -f "$temporary"' EXIT
if [ -e "$expected" ]; then
  chmod --reference="$expected" "$temporary" || cannot "its mode could not be kept"
else
  chmod "$(printf '%o' $((0666 & ~$(umask))))" "$temporary" || cannot "the new file's mode could not be set"
fi
cat "$actual" >"$temporary" || cannot "writing $temporary failed"
mv -f "$temporary" "$expected" || cannot "renaming $temporary over it failed"
echo "rewrote $expected"
