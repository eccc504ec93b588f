#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# The Linux build builds the Windows build and its release zip as one of its
# steps; its tests run them under Wine and check the zip.
cmake --workflow --preset linux
# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake --workflow --preset asan-ubsan
# Each fuzz target for a minute (clang and libFuzzer); the README says how to fuzz longer.
cmake --workflow --preset fuzz
