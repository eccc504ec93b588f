# Sourced by the Wine tests: checks that Wine is there, then sets up a quiet
# Wine without a display on a prefix of the test suite's own, made on first
# use: PREFIX itself, or under ctest the pool's prefix it gave the test
# (PREFIX-N for the Nth, from CTEST_RESOURCE_GROUP_0_WINE), so that Wine
# tests run side by side each on its own wineserver. Run by hand, with no
# prefix given out, a test waits its turn on PREFIX.
# usage: . wine_env.sh PREFIX
korvane_missing() {
  echo "$1 is missing: install the Debian package $2 (bash scripts/setup.sh does)" >&2
  exit 1
}
command -v wine >/dev/null || korvane_missing wine wine
command -v wineserver >/dev/null || korvane_missing wineserver wine
[ -x /usr/lib/wine/wine64 ] || command -v wine64 >/dev/null || korvane_missing wine64 wine64

WINEPREFIX=$(realpath -m "$1")
if [ -n "${CTEST_RESOURCE_GROUP_0_WINE:-}" ]; then
  wine_slot=${CTEST_RESOURCE_GROUP_0_WINE#id:}
  wine_slot=${wine_slot%%,*}
  [ "$wine_slot" = 0 ] || WINEPREFIX=$WINEPREFIX-$wine_slot
else
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec 8>"$WINEPREFIX.turn"
  flock 8
fi
export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all
# Wine makes the UTF-16 command line from the shell's bytes by the locale:
# UTF-8, as on a player's Linux desktop, so that any name arrives whole.
export LC_ALL=C.UTF-8
# No Mono or Gecko install prompt, no desktop menu entries, no display.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9 # tests run side by side make the prefix once
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      echo "making the Wine prefix $WINEPREFIX (once)" >&2
      timeout 600 wineboot --init </dev/null >/dev/null 2>&1
      timeout 600 wineserver --wait
    fi
  ) 9>"$WINEPREFIX.lock" || true
  [ -f "$WINEPREFIX/system.reg" ] || {
    echo "wineboot could not make the Wine prefix $WINEPREFIX" >&2
    exit 1
  }
fi
# One wineserver for the whole test, kept 30 s past its last program: a
# server that exits between two of a test's programs can reset the next
# one's connection ("wine client error: recvmsg: Connection reset by peer").
# A server already running stays as it is.
wineserver -p30 >/dev/null 2>&1 || true

# The Windows spelling of a Linux path, on Wine's drive Z: (the root).
windows_path() { printf 'Z:%s' "$(realpath -m "$1" | tr / '\\')"; }

# korvane_check OUTPUT [ARG...]: runs korvane-check.exe in the current folder,
# its output (CR LF read as LF) into OUTPUT; returns its exit status. Status 3
# is the machine's (a program Wine could not start at all): that run is
# shown indented, said to be the machine's, and run once more.
korvane_check() {
  local output=$1
  shift
  wine korvane-check.exe "$@" </dev/null | tr -d '\r' >"$output"
  local status=${PIPESTATUS[0]}
  if [ "$status" -eq 3 ]; then
    echo "korvane-check.exe $*: Wine could not start a program (the machine, not a verdict); once more:" >&2
    grep -v '^ok ' "$output" | sed 's/^/  /' >&2
    wine korvane-check.exe "$@" </dev/null | tr -d '\r' >"$output"
    status=${PIPESTATUS[0]}
  fi
  return "$status"
}
