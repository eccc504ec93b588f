#!/usr/bin/env bash
# The pass-cost figure of scripts/bench.sh sums one object's own instructions
# from a callgrind file. On a small file in callgrind's compressed form: ids
# defined once and referred to later, relative positions, a call's inclusive
# cost (not the caller's own), a call into the module from outside, and an
# object whose name ends like the module's.
# usage: callgrind_object_cost_test.sh SOURCE_DIR
set -euo pipefail
awk_file=$1/scripts/callgrind_object_cost.awk
fixture=$(mktemp)
trap 'rm -f "$fixture"' EXIT
cat >"$fixture" <<'CALLGRIND'
# callgrind format
version: 1
creator: callgrind-3.19.0
positions: line
events: Ir
summary: 99999

ob=(1) /opt/host/bin/sim
fl=(1) sim.cpp
fn=(1) main
10 1000
cob=(2) /opt/game/libplugin.so
cfi=(2) pass.cpp
cfn=(2) pass
calls=3 20
11 70000
+1 5

ob=(2)
fl=(2)
fn=(2)
20 40
+1 2
cob=(1)
cfi=(1)
cfn=(3) answer
calls=4 30
* 900
fi=(3) /usr/include/inline.h
-5 8
fe=(2)
*  3

ob=(3) /opt/other/notlibplugin.so
fl=(4) other.cpp
fn=(4) other
1 600000
totals: 99999
CALLGRIND
total=$(awk -v module=libplugin.so -f "$awk_file" "$fixture")
# pass's own lines: 40 + 2 + 8 (inlined) + 3; the call to answer (900) and
# every line outside the module are left out.
if [ "$total" != 53 ]; then
  echo "FAIL libplugin.so's own instructions: got $total, expected 53" >&2
  exit 1
fi
echo "libplugin.so: 53 instructions of its own, its calls and other objects left out"
