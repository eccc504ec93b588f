#!/usr/bin/env bash
# Checks the import table of Korvane.asi, as objdump reads it: it may import
# from ScriptHookV.dll, KERNEL32.dll, USER32.dll and msvcrt.dll only (so no
# MinGW runtime DLL), and from ScriptHookV.dll exactly the host's five
# operations under their decorated names.
# usage: check_imports.sh FILE
set -u
file=$1
# The DLLs first, by the check every Windows file of ours gets; it also says
# which package to install when objdump is missing.
bash "$(dirname "$0")/check_dll_imports.sh" "$file" ScriptHookV.dll KERNEL32.dll USER32.dll msvcrt.dll \
  >/dev/null || exit 1
table=$(x86_64-w64-mingw32-objdump -p "$file") || { echo "objdump cannot read '$file'" >&2; exit 1; }

# One "DLL<TAB>name" line per imported function.
imports=$(awk '
  /^\tDLL Name: / { dll = $3; next }
  dll != "" && /^\t[0-9a-f]+\t +[0-9]+  / { print dll "\t" $3; next }
  /^$/ { dll = "" }' <<<"$table")

failures=0
fail() {
  echo "$file: $*" >&2
  failures=$((failures + 1))
}

expected_host='?nativeCall@@YAPEA_KXZ
?nativeInit@@YAX_K@Z
?nativePush64@@YAX_K@Z
?scriptRegister@@YAXPEAUHINSTANCE__@@P6AXXZ@Z
?scriptWait@@YAXK@Z'
host=$(awk -F'\t' '$1 == "ScriptHookV.dll" { print $2 }' <<<"$imports" | LC_ALL=C sort)
if [ "$host" != "$expected_host" ]; then
  fail "imports from ScriptHookV.dll, instead of the five decorated names:"
  sed 's/^/  /' <<<"${host:-(nothing)}" >&2
fi
grep -qxF "$(printf 'USER32.dll\tGetAsyncKeyState')" <<<"$imports" ||
  fail "does not import GetAsyncKeyState from USER32.dll"
grep -qxF "$(printf 'KERNEL32.dll\tGetTickCount')" <<<"$imports" ||
  fail "does not import GetTickCount from KERNEL32.dll"

[ "$failures" -eq 0 ] || exit 1
echo "imports: $(cut -f1 <<<"$imports" | sort -u | tr '\n' ' ')and the five host operations"
