#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# The Windows build and its release zip first: the Linux build's tests run
# them under Wine and check the zip, as the release command leaves it.
bash scripts/release.sh
cmake --workflow --preset linux
