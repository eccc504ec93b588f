#!/usr/bin/env bash
# The key file doctor from the command line, as korvane-sim keys --explain and
# as korvane-keys: exit statuses, messages, and that plain keys is untouched.
# usage: keys_doctor_cli_test.sh KORVANE_SIM KORVANE_KEYS SOURCE_DIR
set -u
sim=$1 keys=$2 source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }

# status NAME EXPECTED STDERR_PATTERN -- COMMAND...
status() {
  local name=$1 expected=$2 pattern=$3
  shift 4
  "$@" >"$work/out" 2>"$work/err"
  local got=$?
  if [ "$got" -ne "$expected" ]; then
    fail "$name: exit status $got, expected $expected"
    cat "$work/err" >&2
  elif [ -n "$pattern" ] && ! grep -q -- "$pattern" "$work/err"; then
    fail "$name: standard error lacks '$pattern'"
    cat "$work/err" >&2
  fi
}

example=$source/tests/keyfiles/worked_example.ini
sample=$source/dist/Korvaneconfig.ini
for doctor in "$sim keys --explain" "$keys"; do
  # shellcheck disable=SC2086 # the doctor's words are split on purpose
  set -- $doctor
  status "$doctor: the worked example" 1 "" -- "$@" "$example"
  [ "$(grep -c '^line ' "$work/out")" -eq 11 ] || fail "$doctor: not one explanation per line of the worked example"
  status "$doctor: the shipped sample" 0 "" -- "$@" "$sample"
  grep -q '^OK' "$work/out" || fail "$doctor: the shipped sample is not called OK"
  status "$doctor: a missing file" 1 ": cannot open key file '$work/none.ini': No such file or directory$" -- "$@" "$work/none.ini"
  status "$doctor: a good and a missing file" 1 "cannot open key file" -- "$@" "$sample" "$work/none.ini"
  grep -q '^OK' "$work/out" || fail "$doctor: the good file is not explained beside a missing one"
  status "$doctor: a directory" 1 ": cannot read key file '$work': Is a directory$" -- "$@" "$work"
  status "$doctor: an unknown option" 2 "unknown option '--fix'" -- "$@" --fix "$sample"
done
status "korvane-keys without a file" 2 "no key file given" -- "$keys"
status "keys --explain without a file" 2 "keys needs at least one key file" -- "$sim" keys --explain

# --explain may come after the files, and plain keys prints only the bindings.
status "keys FILE --explain" 0 "" -- "$sim" keys "$sample" --explain
grep -q '^OK' "$work/out" || fail "keys FILE --explain did not explain"
status "plain keys" 0 "" -- "$sim" keys "$sample"
[ "$(wc -l <"$work/out")" -eq 7 ] || fail "plain keys printed more than the seven bindings"

[ "$failures" -eq 0 ] && echo "key file doctor command line: all checks passed"
exit $((failures > 0))
