#!/usr/bin/env bash
# run --plot: the trace on standard output is byte for byte the same with or
# without it; the demo drive's picture is the committed docs/demo-drive.svg; a
# real SVG renderer (rsvg-convert) draws it, with every series in the plot
# area; a drive with speeds that are not numbers still plots cleanly; and on
# crowded drives no two texts overlap and none runs off the picture, measured
# with the renderer's own font (text_boxes.py), every marker is drawn and the
# labels left out are counted.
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
command -v fc-match >/dev/null ||
  { echo "FAIL: fc-match is missing: install the Debian package fontconfig (scripts/setup.sh does)" >&2; exit 1; }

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
  python3 "$here/png_colours.py" "$work/drive.png" 64 96 936 474 \
    '#1f77b4:500' '#ff7f0e:300' '#8c564b:20' '#2ca02c:300' '#b7e1b0:1000' '#d0d0d0:300' '#d62728:20' '#9467bd:20' ||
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
# (Its note of the key file it lacks is shown only if it fails.)
"$sim" run "$drive/scenario" --dir "$drive" --plugin "$plugin" --plot "$work/spellings.svg" >/dev/null \
  2>"$work/spellings.err" || { fail "speed_spellings did not run with --plot"; cat "$work/spellings.err" >&2; }
grep -Eq '="[^"]*(nan|inf)[^"]*"' "$work/spellings.svg" && fail "speed_spellings: a coordinate that is not a number"
rsvg-convert "$work/spellings.svg" -o "$work/spellings.png" || fail "rsvg-convert could not render speed_spellings"

# The box measure itself must catch two texts that overlap and one that runs
# off the picture, and pass two that only touch.
svg() { printf '<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" font-family="sans-serif" font-size="11">%s</svg>\n' "$1"; }
svg '<text x="10" y="20">Korvane Enabled!</text><text x="60" y="24">Gear: 1</text>' >"$work/overlap.svg"
svg '<text x="150" y="20">Korvane Enabled!</text>' >"$work/off.svg"
svg '<text x="10" y="20">Gear: 1</text><text x="10" y="50" font-size="9" text-anchor="end">x2</text>' >"$work/offleft.svg"
svg '<text x="10" y="20">Gear: 1</text><text x="10" y="40">Gear: 2</text>' >"$work/apart.svg"
for bad in overlap off offleft; do
  python3 "$here/text_boxes.py" "$work/$bad.svg" >/dev/null 2>&1 && fail "text_boxes.py passed $bad.svg"
done
python3 "$here/text_boxes.py" "$work/apart.svg" >/dev/null || fail "text_boxes.py failed two texts apart"
# Its group checks must catch two labels that touch and a label on a line,
# and pass labels with a gap, clear of the line.
svg '<g id="w" font-size="9"><text x="10" y="90">75 ms</text><text x="39" y="90">75 ms</text></g>' >"$work/touch.svg"
svg '<path id="p" d="M0 50 H200" stroke-width="2"/><g id="w"><text x="10" y="54">75 ms</text></g>' >"$work/online.svg"
svg '<path id="p" d="M0 50 H200" stroke-width="2"/><g id="w" font-size="9"><text x="10" y="90">75 ms</text><text x="40" y="90">75 ms</text></g>' >"$work/clear.svg"
python3 "$here/text_boxes.py" "$work/touch.svg" >/dev/null || fail "text_boxes.py failed two texts that only touch"
python3 "$here/text_boxes.py" "$work/touch.svg" --apart w:2 >/dev/null 2>&1 && fail "text_boxes.py --apart passed two labels that touch"
python3 "$here/text_boxes.py" "$work/online.svg" --clear w:p >/dev/null 2>&1 && fail "text_boxes.py --clear passed a label on a line"
python3 "$here/text_boxes.py" "$work/clear.svg" --apart w:2 --clear w:p >/dev/null || fail "text_boxes.py failed labels apart and clear of the line"

# Crowded drives, written here: shifts through the gears with a stall each
# cycle, the switch off and on in neighbouring frames, a switch in the last
# frame, thousands of frames, huge speeds, a long scenario name.
shifts() {
  echo "frame in_vehicle=1 vehicle=7 speed=20"
  for _ in $(seq "$1"); do
    printf '%s\n' "frame keys=16,50" "frame keys=87 speed=30" "frame keys=16,51" "frame keys=87 speed=45" \
      "frame keys=16,52" "frame keys=87 speed=60" "frame keys= speed=5"
  done
}
shifts 40 >"$work/many_shifts"
{ echo "frame in_vehicle=1 vehicle=7"
  for _ in $(seq 30); do printf '%s\n' "frame pad=190" "frame pad=190" "frame speed=4" "frame pad=190" "frame pad=190"; done
  echo "frame pad=190"; } >"$work/switch_flicker"
{ shifts 2; echo "frame pad=190"; } >"$work/switch_at_the_edge"
{ shifts 700; echo "frame pad=190 keys=87"; } >"$work/thousands"
# A long crowded drive: a shift every few frames, the Right arrow now and then.
{ for _ in $(seq 300); do shifts 1; echo "frame keys=39 repeat=2"; echo "frame keys="; done; } >"$work/long_crowded"
{ shifts 3; echo "frame speed=3e38"; echo "frame speed=-3e38 keys=16,50"; echo "frame keys=87"; } >"$work/huge_speeds"
long=$work/a_scenario_with_a_name_far_too_long_for_the_title_of_the_picture_$(printf 'x%.0s' $(seq 80))
shifts 1 >"$long"
# In each, no two texts overlap and none runs off the picture; the wait labels
# keep a gap between them and stay off the speed and cap lines.
for drive in many_shifts switch_flicker switch_at_the_edge thousands long_crowded huge_speeds "$(basename "$long")"; do
  name=${drive:0:30}
  "$sim" run "$work/$drive" --dir "$demo" --plugin "$plugin" --plot "$work/crowded.svg" >"$work/crowded.trace" ||
    { fail "$name: did not run with --plot"; continue; }
  python3 "$here/text_boxes.py" "$work/crowded.svg" --apart waits:2 --clear waits:speed,cap >/dev/null ||
    fail "$name: texts overlap, run off the picture, or wait labels touch or lie on a line"
  rsvg-convert "$work/crowded.svg" -o "$work/crowded.png" || fail "$name: rsvg-convert could not render it"
  # Every wait and every frame with an engine-off keeps its marker; the wait
  # labels drawn and those said to be left out add up to the waits.
  waits=$(grep -c '^scriptWait 75$' "$work/crowded.trace")
  triangles=$(sed -n '/^<g id="waits">/,/^<\/g>/p' "$work/crowded.svg" | grep -c "fill=\"#9467bd\"/>")
  [ "$triangles" -eq "$waits" ] || fail "$name: $waits waits but $triangles wait markers"
  offs=$(awk '/^frame /{f=$2} /^setVehicleEngineOn .* 0 0$/{s[f]=1} END{print length(s)}' "$work/crowded.trace")
  crosses=$(grep -c 'stroke="#d62728" stroke-width="2.5"/>$' "$work/crowded.svg")
  [ "$crosses" -eq $((2 * offs)) ] || fail "$name: $offs frames with an engine-off but $((crosses / 2)) crosses"
  drawn=$(grep -c '>75 ms</text>' "$work/crowded.svg")
  left=$(grep -o '[0-9]* of [0-9]* waits' "$work/crowded.svg" | cut -d' ' -f1)
  [ $((drawn + ${left:-0})) -eq "$waits" ] || fail "$name: $drawn wait labels drawn and ${left:-0} left out of $waits"
done
"$sim" run "$work/thousands" --dir "$demo" --plugin "$plugin" --plot "$work/thousands.svg" >/dev/null
grep -q 'labels left out for room: [0-9]* of [0-9]* subtitles, [0-9]* of [0-9]* waits' "$work/thousands.svg" ||
  fail "thousands: the picture does not say how many labels were left out"
grep -q '\.\.\.: 8 frames</text>' "$work/crowded.svg" || fail "a long scenario name is not shortened in the title"

[ "$failures" -eq 0 ] && echo "plot: all checks passed"
exit $((failures > 0))
