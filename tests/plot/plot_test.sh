#!/usr/bin/env bash
# run --plot: the trace on standard output is byte for byte the same with or
# without it; the demo drive's picture is the committed docs/demo-drive.svg; a
# real SVG renderer (rsvg-convert) draws it, with every series in the plot
# area; and a drive with speeds that are not numbers still plots cleanly.
# usage: plot_test.sh KORVANE_SIM PLUGIN SOURCE_DIR
set -u
sim=$1 plugin=$2 source=$3
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }
demo=$source/sim/demo
run() { "$sim" run "$demo/drive.scenario" --dir "$demo" --plugin "$plugin" "$@"; }

command -v rsvg-convert >/dev/null ||
  { echo "FAIL: rsvg-convert is missing: install the Debian package librsvg2-bin (scripts/setup.sh does)" >&2; exit 1; }

run >"$work/plain" || { echo "FAIL: the demo drive did not run" >&2; exit 1; }
run --plot "$work/drive.svg" >"$work/plotted" || fail "the demo drive did not run with --plot"
cmp -s "$work/plain" "$work/plotted" || fail "--plot changed the trace on standard output"
run --summary --plot "$work/both.svg" >"$work/both" 2>"$work/both.summary" || fail "--summary --plot did not run"
cmp -s "$work/plain" "$work/both" || fail "--summary --plot changed the trace on standard output"
cmp -s "$work/drive.svg" "$work/both.svg" || fail "--summary changed the picture"
grep -q '^frame 24: engine off x2' "$work/both.summary" || fail "--summary --plot lost the summary"

if ! cmp -s "$source/docs/demo-drive.svg" "$work/drive.svg"; then
  fail "docs/demo-drive.svg is not the demo drive's picture (bash scripts/update-expected.sh makes it anew)"
  diff -u "$source/docs/demo-drive.svg" "$work/drive.svg" | head -n 20 >&2
fi

# Drawn by a real renderer: each series' colour shows in the plot area.
if rsvg-convert "$work/drive.svg" -o "$work/drive.png"; then
  python3 "$here/png_colours.py" "$work/drive.png" 64 100 936 470 \
    '#1f77b4:500' '#ff7f0e:300' '#2ca02c:300' '#b7e1b0:1000' '#d0d0d0:300' '#d62728:20' '#9467bd:20' ||
    fail "the rendered picture lacks a series in its plot area"
else
  fail "rsvg-convert could not render the demo drive's picture"
fi
# The pixel check itself must catch a picture that draws nothing.
printf '<svg xmlns="http://www.w3.org/2000/svg" width="960" height="560"><rect width="100%%" height="100%%" fill="#fff"/></svg>\n' >"$work/blank.svg"
rsvg-convert "$work/blank.svg" -o "$work/blank.png" || fail "rsvg-convert could not render a blank picture"
python3 "$here/png_colours.py" "$work/blank.png" 64 100 936 470 '#1f77b4:500' >/dev/null &&
  fail "the pixel check passed a blank picture"

# Speeds that are not numbers, negative ones and a drive on foot: gaps and
# markers, never a coordinate that is not a number.
drive=$source/tests/drives/speed_spellings
"$sim" run "$drive/scenario" --dir "$drive" --plugin "$plugin" --plot "$work/spellings.svg" >/dev/null ||
  fail "speed_spellings did not run with --plot"
grep -Eq '="[^"]*(nan|inf)[^"]*"' "$work/spellings.svg" && fail "speed_spellings: a coordinate that is not a number"
rsvg-convert "$work/spellings.svg" -o "$work/spellings.png" || fail "rsvg-convert could not render speed_spellings"

[ "$failures" -eq 0 ] && echo "plot: all checks passed"
exit $((failures > 0))
