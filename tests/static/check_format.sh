#!/usr/bin/env bash
# Fails, listing the files, unless every tracked C++ file is laid out as
# .clang-format says. Fix with: git ls-files '*.cpp' '*.h' | xargs clang-format -i
# usage: check_format.sh SOURCE_DIR
set -euo pipefail
cd "$1"
command -v clang-format >/dev/null ||
  { echo "clang-format is missing: install the Debian package clang-format (bash scripts/setup.sh does)" >&2; exit 1; }
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h' 2>/dev/null || find src sim tests fuzz bench -name '*.cpp' -o -name '*.h')
[ ${#files[@]} -gt 0 ] || { echo "no C++ files found in $1" >&2; exit 1; }
bad=()
for file in "${files[@]}"; do
  [ -f "$file" ] || continue
  clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || bad+=("$file")
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "not laid out as .clang-format says (clang-format -i FILE fixes it):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "${#files[@]} files follow .clang-format"
