#!/usr/bin/env bash
# Builds the files players download, Korvane.asi and korvane-keys.exe, twice
# from the same sources: in two folders whose paths differ in length, one
# after the other (so at different times), each with the "windows" preset
# exactly as a player would. Both builds must give the same bytes. Prints the
# SHA-256 of each file, and on a mismatch what differs.
# usage: reproducible_build.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$(realpath "$1")
work=$(realpath -m "$2")
files=(Korvane.asi korvane-keys.exe)
objdump=x86_64-w64-mingw32-objdump
command -v "$objdump" >/dev/null || {
  echo "$objdump is missing: install the Debian package binutils-mingw-w64-x86-64" \
       "(bash scripts/setup.sh does)" >&2
  exit 1
}
# A player's build knows no fixed build date.
unset SOURCE_DATE_EPOCH

rm -rf "$work"
folders=("$work/a" "$work/rebuilt-in-a-folder-with-a-longer-name")

# The sources as they are, without build output or version control.
copy_sources() {
  mkdir -p "$1"
  tar -C "$source_dir" --exclude=./build --exclude=./out --exclude=./.git -cf - . | tar -C "$1" -xf -
}

build() {
  local folder=$1
  copy_sources "$folder"
  if ! (cd "$folder" && cmake --preset windows && cmake --build --preset windows --target korvane korvane-keys) \
      >"$folder.log" 2>&1; then
    echo "the build in $folder failed:" >&2
    tail -n 30 "$folder.log" >&2
    exit 1
  fi
}

start=$(date +%s)
build "${folders[0]}"
# PE time stamps count seconds: the second build must start in a later one.
while [ "$(date +%s)" -le "$start" ]; do sleep 0.2; done
build "${folders[1]}"

failures=0
fail() {
  echo "FAIL $*" >&2
  failures=$((failures + 1))
}

# What makes two builds differ, named, so a mismatch says why.
check_file() {
  local file=$1 folder=$2 headers
  headers=$("$objdump" -p "$file")
  grep -Eq '^Time/Date[[:space:]]+Thu Jan  1 00:00:00 1970$' <<<"$headers" ||
    fail "$file: its PE header carries a link time: $(grep -m1 '^Time/Date' <<<"$headers")"
  if grep -Eq '^Time/Date stamp[[:space:]]+[0-9a-f]*[1-9a-f]' <<<"$headers"; then
    fail "$file: its export directory carries a time stamp"
  fi
  # grep reads to the end (no -q): with pipefail an early exit would fail the pipe.
  if strings -a "$file" | grep -F "$folder" >/dev/null; then
    fail "$file: holds its build folder $folder"
  fi
  if "$objdump" -t "$file" | grep '^\[ *[0-9]*\]' >/dev/null; then
    fail "$file: is not stripped"
  fi
}

for name in "${files[@]}"; do
  hashes=()
  for folder in "${folders[@]}"; do
    file=$folder/build/windows/bin/$name
    check_file "$file" "$folder"
    hash=$(sha256sum "$file" | cut -d' ' -f1)
    hashes+=("$hash")
    echo "$hash  ${file#"$work"/}"
  done
  if [ "${hashes[0]}" != "${hashes[1]}" ]; then
    fail "$name differs between the two builds in $(cmp -l "${folders[0]}/build/windows/bin/$name" \
      "${folders[1]}/build/windows/bin/$name" | wc -l) bytes"
  fi
done

[ "$failures" -eq 0 ] || { echo "the builds are kept in $work" >&2; exit 1; }
rm -rf "$work"
echo "two builds, in folders of different lengths and at different times: ${files[*]} identical"
