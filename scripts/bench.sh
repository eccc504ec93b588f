#!/usr/bin/env bash
# Builds the benchmarks and runs them: one pass against a host that only
# answers (with heap allocations per pass, which must be 0), the key file load
# of a 64 MiB file against reading its bytes alone, and the peak memory of a
# 1 GiB one-line key file. Not part of the tests. Extra arguments go to Google
# Benchmark (e.g. --benchmark_filter=pass).
# usage: bash scripts/bench.sh [BENCHMARK_ARGS...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset linux >/dev/null
cmake --build --preset linux --target bench
echo "cores (nproc): $(nproc)"
build/linux/bin/bench "$@"
