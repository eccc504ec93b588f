#!/usr/bin/env bash
# Rebuilds the committed seed corpora from the test fixtures:
#   fuzz/corpus/key_file/  every key file fixture, each behind one header byte
#                          that picks the chunk sizes (see key_file_fuzzer.cpp);
#   fuzz/corpus/key_file_edit/  the same key files behind the edit target's
#                          header (see key_file_edit_fuzzer.cpp): keys to set,
#                          chunk sizes and codes, in turn;
#   fuzz/corpus/scenario/  every drive scenario, as it is.
# Stable: each seed depends on its own fixture alone (its header byte comes
# from the fixture's path), so an unchanged checkout gives the committed
# corpora back byte for byte and a new fixture adds one seed and changes no
# other. scripts/update-expected.sh runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C # one order and one byte arithmetic wherever it runs
rm -rf fuzz/corpus
mkdir -p fuzz/corpus/key_file fuzz/corpus/key_file_edit fuzz/corpus/scenario
n=0
for file in tests/keyfiles/*.ini tests/keyfiles/values/*.ini tests/drives/*/Korvaneconfig.ini sim/demo/Korvaneconfig.ini; do
  [ -f "$file" ] || continue # the drive whose key file is a folder
  name=$(echo "$file" | tr '/' '_')
  # The header's low three bits, 0 to 7 from the path's checksum, give chunks
  # of at most 1, 2, 4, ... 128 bytes; times 33 sets the seed bits above too.
  sum=$(printf '%s' "$file" | cksum | cut -d' ' -f1)
  { printf "\\$(printf "%03o" $((sum % 8 * 33)))"; cat "$file"; } >"fuzz/corpus/key_file/$name"
  # The edit target's header: keys 1 to 127 to set, the chunks as above, then
  # a code for each key set, all from the same checksum.
  keys=$((sum % 127 + 1))
  { printf "\\$(printf "%03o" "$keys")\\$(printf "%03o" $((sum % 8 * 33)))"
    for ((k = 0; k < 7; k++)); do
      if ((keys >> k & 1)); then printf "\\$(printf "%03o" $((16 + (sum >> k) % 200)))"; fi
    done
    cat "$file"; } >"fuzz/corpus/key_file_edit/$name"
  n=$((n + 1))
done
for file in tests/drives/*/scenario sim/demo/drive.scenario; do
  cp "$file" "fuzz/corpus/scenario/$(echo "$file" | tr '/' '_')"
done
echo "seed corpora: $n key files, $(ls fuzz/corpus/scenario | wc -l) scenarios"
