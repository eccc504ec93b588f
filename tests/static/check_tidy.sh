#!/usr/bin/env bash
# Runs clang-tidy, with the checks of .clang-tidy, over every project source in
# the build's compile_commands.json; any finding fails.
# usage: check_tidy.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1 build_dir=$2
command -v run-clang-tidy >/dev/null ||
  { echo "run-clang-tidy is missing: install the Debian package clang-tidy (bash scripts/setup.sh does)" >&2; exit 1; }
[ -f "$build_dir/compile_commands.json" ] ||
  { echo "no $build_dir/compile_commands.json: configure with CMAKE_EXPORT_COMPILE_COMMANDS=ON" >&2; exit 1; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The plugin module's link-time optimisation flags are GCC's; clang warns of
# the ones it lacks, which say nothing about the code.
if ! run-clang-tidy -quiet -p "$build_dir" -j "$(nproc)" -extra-arg=-Wno-ignored-optimization-argument \
  "$source_dir/(src|sim|tools|tests|fuzz|bench)/" >"$log" 2>&1 ||
  grep -qE '(warning|error):' "$log"; then
  grep -E -A3 '(warning|error):' "$log" >&2 || cat "$log" >&2
  exit 1
fi
echo "clang-tidy: no findings"
