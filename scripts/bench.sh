#!/usr/bin/env bash
# Builds the benchmarks and runs them: one pass against a host that only
# answers (with heap allocations per pass, which must be 0), the key file load
# of a 64 MiB file against reading its bytes alone, and the peak memory of a
# 1 GiB one-line key file. Then the plugin module's instructions per pass over
# the long drive in bench/long_drive (callgrind): a figure that, unlike the
# times, does not move with the machine's load. Not part of the tests. Extra
# arguments go to Google Benchmark (e.g. --benchmark_filter=pass).
# usage: bash scripts/bench.sh [BENCHMARK_ARGS...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset linux >/dev/null
cmake --build --preset linux --target bench korvane korvane-sim
echo "cores (nproc): $(nproc)"
build/linux/bin/bench "$@"
bash scripts/pass_instructions.sh build/linux/bin/korvane-sim build/linux/bin/libkorvane.so
