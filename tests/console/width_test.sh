#!/usr/bin/env bash
# Text fits the window: korvane-keys and korvane-sim run on an 80-column
# pseudo-terminal, and what they print is judged on the screen as a terminal
# draws it (terminal_screen.py, with pyte): no line past the last column, so
# no word broken across rows. The doctor's cases use a key file with long
# findings and a long quoted line. Under Wine, whose console paints rows with
# cursor moves, the programs are korvane-keys.exe and korvane-sim.exe.
# usage: width_test.sh CASES linux KORVANE_KEYS KORVANE_SIM SOURCE_DIR WORK_DIR
#        width_test.sh CASES wine PREFIX KORVANE_KEYS_EXE KORVANE_SIM_EXE SOURCE_DIR WORK_DIR
# CASES: "messages" (the help, a command-line mistake) or "doctor".
set -u
here=$(cd "$(dirname "$0")" && pwd)
cases=$1 platform=$2
shift 2
if [ "$platform" = wine ]; then
  . "$here/../windows/wine_env.sh" "$1"
  shift
  # Wine hands a UTF-8 terminal UTF-8 only under a UTF-8 locale.
  export LC_ALL=C.UTF-8
  run=(wine)
  screen_options=(--last-column-free)
else
  run=()
  screen_options=()
fi
keys=$(realpath "$1") sim=$(realpath "$2") source=$(realpath "$3") work=$(realpath -m "$4")
command -v script >/dev/null || { echo "script is missing: install bsdutils" >&2; exit 1; }
/usr/bin/python3 -c 'import pyte' 2>/dev/null ||
  { echo "pyte is missing: install the Debian package python3-pyte (bash scripts/setup.sh does)" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
failures=0
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }

# Long findings: a misnamed file, a key's name for its code, a hex code, two
# names on a line with a long note, and a long line that only comments.
{
  printf '[Keys]\n'
  printf 'Clutch=Shift\n'
  printf 'FirstGear=1\n'
  printf 'ThirdGear=0x33\n'
  printf 'SecondGear=50 FourthGear=52 ; '
  for _ in $(seq 30); do printf 'this note goes on and on '; done
  printf '\n; '
  for _ in $(seq 30); do printf 'Korvaneconfig.ini-holds-words-without-spaces '; done
  printf '\n'
} >long_findings.ini

# on_terminal NAME PROGRAM ARG...: PROGRAM on an 80-column terminal, its
# screen judged; the screen is kept in NAME.screen.
on_terminal() {
  local name=$1
  shift
  local command
  printf -v command '%q ' "${run[@]}" "$@"
  timeout 120 script -qec "stty cols 80 rows 300; $command" /dev/null </dev/null >"$name.capture"
  if ! /usr/bin/python3 "$here/terminal_screen.py" 80 300 "$name.capture" "${screen_options[@]}" \
    >"$name.screen" 2>"$name.faults"; then
    fail "$name: the text does not fit 80 columns:"
    cat "$name.faults" >&2
  fi
  [ -s "$name.screen" ] || fail "$name: nothing on the screen"
}

case $cases in
  messages)
    on_terminal keys_help "$keys" --help
    on_terminal keys_mistake "$keys" --frobnicate
    on_terminal sim_help "$sim" --help
    on_terminal sim_mistake "$sim" run --frobnicate
    ;;
  doctor)
    on_terminal doctor_long_findings "$keys" long_findings.ini
    on_terminal doctor_all_lines "$keys" --all long_findings.ini
    on_terminal doctor_sample "$keys" "$source/dist/Korvaneconfig.ini"
    on_terminal sim_explain "$sim" keys --explain long_findings.ini
    ;;
  *)
    echo "width_test.sh: no cases named '$cases'" >&2
    exit 2
    ;;
esac

[ "$failures" -eq 0 ] || exit 1
echo "korvane-keys and korvane-sim fit an 80-column terminal ($platform, $cases)"
