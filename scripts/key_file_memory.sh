#!/usr/bin/env bash
# Peak memory of the key file's reader and editor, on key files of a few
# bytes against 1 GiB ones (made here, in a temporary folder, and removed
# afterwards). Both stream, so each should peak alike on both sizes:
# - the reader (korvane-sim keys) on one line of 1 GiB;
# - korvane-keys set, which plans in one pass and copies with the edits in a
#   second (and then prints the doctor's verdict), on 1 GiB of 4 KiB note
#   lines between key lines, once changing a number and once adding a line.
# A benchmark: it prints what it measured and checks only that the results
# read as asked, never how fast or how small.
# usage: scripts/key_file_memory.sh [BIN_DIR [MIB]]   (build/linux/bin, 1024 MiB)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/linux/bin} mib=${2:-1024}
sim=$bin/korvane-sim keys=$bin/korvane-keys
for program in "$sim" "$keys"; do
  [ -x "$program" ] || { echo "no $program: build first (cmake --build --preset linux)" >&2; exit 2; }
done
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
size=$((mib << 20))

# peak COMMAND...: the command's peak resident memory in KiB; its output in $work/out.
peak() {
  /usr/bin/time -f '%M' -o "$work/peak" "$@" >"$work/out" 2>&1 || { cat "$work/out" >&2; exit 1; }
  cat "$work/peak"
}
# expect FILE NAME=CODE: the reader gives that binding for the file.
expect() {
  "$sim" keys "$1" | grep -qx "$2" || { echo "$1 does not read $2 after the edit" >&2; exit 1; }
}

printf 'Clutch=16' >"$work/small.ini"
# One line: 1 GiB of "x", then the name, so the binding comes from the line's end.
{ head -c "$size" /dev/zero | tr '\0' x; printf 'Clutch=16'; } >"$work/huge.ini"
small=$(peak "$sim" keys "$work/small.ini")
huge=$(peak "$sim" keys "$work/huge.ini")
grep -qx 'Clutch=16' "$work/out" || { echo "the 1 GiB line did not bind Clutch=16" >&2; exit 1; }
echo "reader: $small KiB for a 9-byte key file, $huge KiB for a $mib MiB one-line key file"
rm "$work/huge.ini"

# Key lines around 1 GiB of note lines, 4 KiB each with its CR LF.
cp dist/Korvaneconfig.ini "$work/small.ini"
note="; $(head -c 4092 /dev/zero | tr '\0' x)"
{ printf '[Keys]\r\nClutch=16\r\n'; { yes "$note" || :; } | head -n $((size / 4096)) | sed 's/$/\r/'
  printf 'FirstGear=49\r\n'; } >"$work/huge.ini"
small=$(peak "$keys" set "$work/small.ini" Clutch=Ctrl)
expect "$work/small.ini" Clutch=17
replaced=$(peak "$keys" set "$work/huge.ini" Clutch=Ctrl)
expect "$work/huge.ini" Clutch=17
added=$(peak "$keys" set "$work/huge.ini" SecondGear=2)
expect "$work/huge.ini" SecondGear=50
echo "korvane-keys set: $small KiB on the $(wc -c <dist/Korvaneconfig.ini)-byte sample;" \
  "on a $mib MiB key file of note lines $replaced KiB to change a number, $added KiB to add a line"
