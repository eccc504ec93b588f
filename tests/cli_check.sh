# Sourced by the command-line tests: a scratch folder ($work), a count of
# failed cases, and
#   check NAME STATUS STDERR_PATTERN -- COMMAND...
# which runs COMMAND with its output in $work/out and $work/err and fails the
# case unless it exits with STATUS and its standard error holds the pattern
# (an empty pattern checks the status alone);
#   mistake NAME STDERR_PATTERN -- COMMAND...
# which checks a command-line mistake: exit status 2, the error (holding the
# pattern) on standard error and after it the one hint line
# "Try 'PROGRAM --help'.", never the usage. `finish WHAT` ends the test.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }

check() {
  local name=$1 status=$2 pattern=$3
  shift 4
  "$@" >"$work/out" 2>"$work/err"
  local got=$?
  if [ "$got" -ne "$status" ]; then
    fail "$name: exit status $got, expected $status"
    cat "$work/err" >&2
  elif [ -n "$pattern" ] && ! grep -q -- "$pattern" "$work/err"; then
    fail "$name: standard error lacks '$pattern':"
    cat "$work/err" >&2
  fi
}

mistake() {
  local name=$1 pattern=$2
  shift 3
  check "$name" 2 "$pattern" -- "$@"
  local program hint
  program=$(basename "$1")
  hint="Try '${program%.exe} --help'."
  if [ "$(tail -n 1 "$work/err")" != "$hint" ] || [ "$(grep -c . "$work/err")" -lt 2 ] ||
    grep -q "usage:" "$work/err"; then
    fail "$name: standard error is not the error, then the line \"$hint\":"
    cat "$work/err" >&2
  fi
}

finish() {
  [ "$failures" -eq 0 ] && echo "$1: all checks passed"
  exit $((failures > 0))
}
