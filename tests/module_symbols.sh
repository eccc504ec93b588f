#!/usr/bin/env bash
# The Linux plugin module's symbols: it exports DllMain and nothing else of its
# own, and leaves exactly the seven host primitives for its loader to supply.
# usage: module_symbols.sh LIBKORVANE_SO
set -u
module=$1
expected_undefined="GetAsyncKeyState GetTickCount nativeCall nativeInit nativePush64 scriptRegister scriptWait"

# Versioned symbols (name@LIB) come from the C and C++ runtimes, weak ones are
# the toolchain's optional hooks, and names starting with "_" belong to the
# implementation (the C++ runtime's, or a sanitizer's that stands in for it).
undefined=$(nm -D --undefined-only "$module" | awk '$1 == "U" && $2 !~ /@/ && $2 !~ /^_/ { print $2 }' | sort | tr '\n' ' ')
defined=$(nm -D --defined-only "$module" | awk '$2 ~ /[TDBR]/ && $3 !~ /@/ && $3 !~ /^_/ { print $3 }' | sort | tr '\n' ' ')

status=0
if [ "${undefined% }" != "$expected_undefined" ]; then
  echo "FAIL: undefined symbols are '${undefined% }', expected '$expected_undefined'" >&2
  status=1
fi
if [ "${defined% }" != "DllMain" ]; then
  echo "FAIL: exported symbols are '${defined% }', expected 'DllMain'" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "module symbols: DllMain exported; the seven primitives left to the loader"
exit "$status"
