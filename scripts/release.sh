#!/usr/bin/env bash
# Builds the release: the Windows preset, then its zip, and leaves in
# build/release/ the zip and a SHA256SUMS for it, the two files to publish,
# and in build/attest/SHA256SUMS the files CI attests.
# Needs only the Windows cross-build: neither the Linux build nor Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh release
cmake --preset windows >/dev/null
cmake --build --preset windows
cmake --build --preset windows --target package

zip=$(sed -n 's/^set(CPACK_PACKAGE_FILE_NAME "\(.*\)")$/\1/p' build/windows/CPackConfig.cmake).zip
[ -f "build/windows/$zip" ] || {
  echo "release: the package build left no build/windows/$zip" >&2
  exit 1
}
rm -rf build/release
mkdir -p build/release
cp "build/windows/$zip" build/release/
(cd build/release && sha256sum "$zip" >SHA256SUMS)
# What CI attests, in the format of SHA256SUMS: the zip and each file in it.
# Kept out of build/release/, which holds only what is published.
rm -rf build/attest
mkdir -p build/attest/files
(cd build/attest/files && cmake -E tar xf "../../release/$zip")
{ cat build/release/SHA256SUMS; (cd build/attest/files && sha256sum -- *); } >build/attest/SHA256SUMS
rm -rf build/attest/files
echo "Release: build/release/$zip and build/release/SHA256SUMS; attested: build/attest/SHA256SUMS"
