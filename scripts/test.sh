#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# The Windows build first: the Linux build's tests run it under Wine.
cmake --workflow --preset windows
cmake --workflow --preset linux
