#!/usr/bin/env bash
# Runs one libFuzzer target for a bounded time, from its committed seed corpus
# (read only) and a working corpus in the build folder. Any crash, leak,
# timeout or difference makes libFuzzer exit non-zero and leave the input in
# WORK_DIR/artifacts/.
# usage: run_fuzzer.sh FUZZER SEED_CORPUS DICTIONARY WORK_DIR SECONDS
set -euo pipefail
fuzzer=$1 seeds=$2 dict=$3 work=$4 seconds=$5
mkdir -p "$work/corpus" "$work/artifacts"
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -dict="$dict" -artifact_prefix="$work/artifacts/" -print_final_stats=1 \
  "$work/corpus" "$seeds"
