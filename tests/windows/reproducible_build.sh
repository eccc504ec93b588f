#!/usr/bin/env bash
# Builds the files players download, Korvane.asi, korvane-keys.exe and the
# release zip that holds them, twice from the same sources: in two folders
# whose paths differ in length, one after the other (so at different times),
# each with the "windows" preset exactly as a player would. Both builds must
# give the same bytes. Prints the SHA-256 of each file, and on a mismatch what
# differs.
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
command -v python3 >/dev/null || {
  echo "python3 is missing: install the Debian package python3 (bash scripts/setup.sh does)" >&2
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
  if ! (cd "$folder" && cmake --preset windows && cmake --build --preset windows --target release) \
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

# The zip's entries, one line each: name, date, mode, owner and group.
zip_entries() {
  python3 - "$1" <<'LIST'
import struct, sys, zipfile
for entry in zipfile.ZipFile(sys.argv[1]).infolist():
    owner = "no owner"
    extra = entry.extra
    while len(extra) >= 4:
        tag, size = struct.unpack("<HH", extra[:4])
        if tag == 0x7875 and size == 11:
            owner = "owner %d group %d" % struct.unpack("<xxxxxxIxI", extra[:15])
        extra = extra[4 + size:]
    print(entry.filename, "%04d-%02d-%02d %02d:%02d:%02d" % entry.date_time, oct(entry.external_attr >> 16), owner)
LIST
}

zip=$(basename "${folders[0]}"/build/release/*.zip)
# Built from copies that are no git checkout, with no SOURCE_DATE_EPOCH: the
# zip's own earliest date, owner root, fixed modes, sorted by name.
entries=$(zip_entries "${folders[0]}/build/release/$zip")
expected=$(printf '%s\n' Korvane.asi korvane-keys.exe Korvaneconfig.ini LICENSE.txt README.txt SHA256SUMS | LC_ALL=C sort |
  sed 's/\(.*\.\(asi\|exe\)\)$/\1 0o100755/; /0o100755$/!s/$/ 0o100644/' |
  awk '{ print $1, "1980-01-01 00:00:00", $2, "owner 0 group 0" }')
[ "$entries" = "$expected" ] || fail "the zip's entries are not as made to be alike:
$entries
expected:
$expected"

for name in "${files[@]}" "$zip"; do
  hashes=()
  for folder in "${folders[@]}"; do
    file=$folder/build/windows/bin/$name
    [ "$name" = "$zip" ] && file=$folder/build/release/$name || check_file "$file" "$folder"
    hash=$(sha256sum "$file" | cut -d' ' -f1)
    hashes+=("$hash")
    echo "$hash  ${file#"$work"/}"
  done
  if [ "${hashes[0]}" != "${hashes[1]}" ]; then
    fail "$name differs between the two builds in $(cmp -l "${folders[0]}/${file#"${folders[1]}"/}" "$file" | wc -l) bytes"
    [ "$name" = "$zip" ] && diff <(zip_entries "${folders[0]}/build/release/$zip") <(zip_entries "$file") >&2
  fi
done

[ "$failures" -eq 0 ] || { echo "the builds are kept in $work" >&2; exit 1; }
rm -rf "$work"
echo "two builds, in folders of different lengths and at different times: ${files[*]} $zip identical"
