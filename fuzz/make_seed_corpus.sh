#!/usr/bin/env bash
# Rebuilds the committed seed corpora from the test fixtures:
#   fuzz/corpus/key_file/  every key file fixture, each behind one header byte
#                          that picks the chunk sizes (see key_file_fuzzer.cpp);
#   fuzz/corpus/key_file_edit/  the same key files behind the edit target's
#                          header (see key_file_edit_fuzzer.cpp): keys to set,
#                          chunk sizes and codes, in turn;
#   fuzz/corpus/scenario/  every drive scenario, as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
rm -rf fuzz/corpus
mkdir -p fuzz/corpus/key_file fuzz/corpus/key_file_edit fuzz/corpus/scenario
n=0
for file in tests/keyfiles/*.ini tests/keyfiles/values/*.ini tests/drives/*/Korvaneconfig.ini sim/demo/Korvaneconfig.ini; do
  [ -f "$file" ] || continue # the drive whose key file is a folder
  name=$(echo "$file" | tr '/' '_')
  # Headers whose low bits run 0 to 7 in turn: chunks of at most 1, 2, 4, ... 128 bytes.
  { printf "\\$(printf "%03o" $((n % 8 * 33)))"; cat "$file"; } >"fuzz/corpus/key_file/$name"
  # Keys 1 to 127 in turn, each set to codes from 17 on; the chunks as above.
  keys=$((n * 37 % 127 + 1))
  { printf "\\$(printf "%03o" "$keys")\\$(printf "%03o" $((n % 8 * 33)))"
    for ((k = 0; k < 7; k++)); do
      if ((keys >> k & 1)); then printf "\\$(printf "%03o" $((16 + n + k)))"; fi
    done
    cat "$file"; } >"fuzz/corpus/key_file_edit/$name"
  n=$((n + 1))
done
for file in tests/drives/*/scenario sim/demo/drive.scenario; do
  cp "$file" "fuzz/corpus/scenario/$(echo "$file" | tr '/' '_')"
done
echo "$n key files, $(ls fuzz/corpus/scenario | wc -l) scenarios"
