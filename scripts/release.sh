#!/usr/bin/env bash
# Builds the release: the Windows preset, whose build makes the zip and
# publishes it in build/release/ with a SHA256SUMS for it, the two files to
# publish. Needs only the Windows cross-build: neither the Linux build nor Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh release
cmake --preset windows >/dev/null
cmake --build --preset windows
shopt -s nullglob
zips=(build/release/*.zip)
[ ${#zips[@]} -eq 1 ] && [ -f build/release/SHA256SUMS ] || {
  echo "release: the Windows build left no zip and SHA256SUMS in build/release/" >&2
  exit 1
}
echo "Release: ${zips[0]} and build/release/SHA256SUMS"
