#!/usr/bin/env bash
# check_layering.sh must fail on a copy of today's sources given one upward
# include in each of its layers, and name both lines. Whether today's sources
# keep the layering is static.layering's business, not this test's.
# usage: layering_rejects_upward.sh SOURCE_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp -r "$1/src" "$copy/src"
echo '#include "transmission/transmission_state.h"' >>"$copy/src/config/key_file.h"
echo '#include "host/script_main.h"' >>"$copy/src/transmission/gearbox.h"
if output=$(bash "$here/check_layering.sh" "$copy" 2>&1); then
  echo "FAIL upward includes were not caught" >&2
  exit 1
fi
for expected in "src/config/key_file.h:[0-9]*: the config layer includes transmission/transmission_state.h" \
                "src/transmission/gearbox.h:[0-9]*: the transmission layer includes host/script_main.h"; do
  grep -q "$expected" <<<"$output" || { echo "FAIL not named: $expected"$'\n'"$output" >&2; exit 1; }
done
echo "both upward includes named"
