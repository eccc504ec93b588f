#!/usr/bin/env bash
# The MSVC branch of host_primitives.h, compiled as MSVC would (clang for the
# MSVC target), must import exactly the decorated names that
# src/host/ScriptHookV.def gives the host's exports.
# usage: check_msvc_decorations.sh SOURCE_DIR WORK_DIR
set -eu
source_dir=$1 work=$2
command -v clang >/dev/null || {
  echo "clang is missing: install the Debian package clang (bash scripts/setup.sh does)" >&2
  exit 1
}
nm=x86_64-w64-mingw32-nm
command -v "$nm" >/dev/null || {
  echo "$nm is missing: install the Debian package binutils-mingw-w64-x86-64" >&2
  exit 1
}
mkdir -p "$work"
here=$source_dir/tests/windows
clang --target=x86_64-pc-windows-msvc -std=c++17 -fms-compatibility -nostdinc \
  -I"$here/msvc_stub" -I"$source_dir/src" -Wall -Wextra -Werror \
  -c "$here/msvc_decorations.cpp" -o "$work/msvc_decorations.obj"

imported=$("$nm" "$work/msvc_decorations.obj" | awk '$1 == "U" && $2 ~ /^__imp_/ { print substr($2, 7) }' | LC_ALL=C sort)
listed=$(awk '$2 == "==" { print $3 }' "$source_dir/src/host/ScriptHookV.def" | LC_ALL=C sort)
if [ -z "$listed" ] || [ "$imported" != "$listed" ]; then
  echo "MSVC would import other names than ScriptHookV.def lists:" >&2
  diff <(echo "$listed") <(echo "$imported") >&2
  exit 1
fi
echo "MSVC imports the $(wc -l <<<"$listed") names of ScriptHookV.def"
