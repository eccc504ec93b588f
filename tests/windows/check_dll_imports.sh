#!/usr/bin/env bash
# Checks that a Windows program imports from the listed DLLs only, as objdump
# reads its import table: a player's machine has the system's DLLs, no MinGW
# runtime and nothing else of ours.
# usage: check_dll_imports.sh FILE ALLOWED_DLL...
set -u
file=$1
shift
objdump=x86_64-w64-mingw32-objdump
command -v "$objdump" >/dev/null || {
  echo "$objdump is missing: install the Debian package binutils-mingw-w64-x86-64" \
       "(bash scripts/setup.sh does)" >&2
  exit 1
}
table=$("$objdump" -p "$file") || { echo "objdump cannot read '$file'" >&2; exit 1; }
dlls=$(awk '/^\tDLL Name: / { print $3 }' <<<"$table" | sort -u)
[ -n "$dlls" ] || { echo "$file: objdump shows no imported DLL at all" >&2; exit 1; }

failures=0
for dll in $dlls; do
  allowed=0
  for name in "$@"; do [ "$dll" = "$name" ] && allowed=1; done
  [ "$allowed" -eq 1 ] || { echo "$file: imports from $dll, which is not allowed" >&2; failures=1; }
done
[ "$failures" -eq 0 ] || exit 1
echo "imports: $(tr '\n' ' ' <<<"$dlls")"
