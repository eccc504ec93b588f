#!/usr/bin/env bash
# Checks the CI workflow against the README: the job that runs on every push
# runs exactly the README's Quick start commands, in order, on the current
# Ubuntu runner; every run step calls one of the project's own scripts,
# except the one that attaches the release package to a release; the release
# package and the release come from version tags only.
# usage: check_workflow.sh README WORKFLOW
set -u
readme=$1 workflow=$2
for file in "$readme" "$workflow"; do
  [ -r "$file" ] || { echo "cannot read $file" >&2; exit 1; }
done

failures=0
fail() {
  echo "$workflow: $*" >&2
  failures=$((failures + 1))
}

# The commands of the README's Quick start block, comments and blanks dropped.
mapfile -t quick_start < <(awk '
  /^## / { inside = ($0 == "## Quick start"); next }
  inside && /^```/ { if (fence) exit; fence = 1; next }
  inside && fence {
    sub(/[ \t]*#.*/, ""); sub(/^[ \t]+/, "")
    if ($0 != "") print
  }' "$readme")
[ ${#quick_start[@]} -gt 0 ] || { echo "$readme: no commands in its Quick start block" >&2; exit 1; }

# The workflow as tab-separated facts, from the one-line-per-key subset of
# YAML that it is written in: "push", "job NAME", "if JOB TEXT",
# "runs-on JOB TEXT", "run JOB COMMAND", "block JOB" (a multi-line run step).
facts=$(awk '
  function value(line) { sub(/^[^:]*:[ \t]*/, "", line); return line }
  /^[^ #]/ { section = $0; sub(/:.*/, "", section) }
  section == "on" && /^  push:/ { print "push" }
  section == "jobs" && /^  [A-Za-z0-9_-]+:[ \t]*$/ { job = $1; sub(/:$/, "", job); print "job\t" job }
  section == "jobs" && /^    if:/ { print "if\t" job "\t" value($0) }
  section == "jobs" && /^    runs-on:/ { print "runs-on\t" job "\t" value($0) }
  section == "jobs" && /^ +(- )?run:/ {
    command = value($0)
    if (command ~ /^[|>]/) print "block\t" job; else print "run\t" job "\t" command
  }' "$workflow")

field() { awk -F'\t' -v kind="$1" -v job="$2" '$1 == kind && $2 == job { print $3 }' <<<"$facts"; }

grep -qx push <<<"$facts" || fail "does not run on push"

job=quick-start
if ! grep -qxF "$(printf 'job\t%s' "$job")" <<<"$facts"; then
  fail "has no job '$job'"
else
  [ -z "$(field if "$job")" ] || fail "job '$job' has a condition, so it does not run on every push"
  [ "$(field runs-on "$job")" = ubuntu-latest ] ||
    fail "job '$job' runs on '$(field runs-on "$job")', not on the current Ubuntu runner (ubuntu-latest)"
  mapfile -t runs < <(field run "$job")
  if [ "$(printf '%s\n' "${runs[@]}")" != "$(printf '%s\n' "${quick_start[@]}")" ]; then
    fail "job '$job' runs, in this order:"
    printf '  %s\n' "${runs[@]}" >&2
    echo "  but the README's Quick start is:" >&2
    printf '  %s\n' "${quick_start[@]}" >&2
  fi
fi

while IFS=$'\t' read -r kind job rest; do
  case $kind in
    block) fail "job '$job' has a multi-line run step, which this check cannot read: one command a step" ;;
    run)
      case $rest in
        "bash scripts/release.sh" | "gh release "*)
          [[ $(field if "$job") == *"refs/tags/v"* ]] ||
            fail "job '$job' runs '$rest' without a condition on version tags (refs/tags/v)" ;;
      esac
      [[ $rest =~ ^bash\ scripts/[A-Za-z0-9_-]+\.sh$ || $rest == "gh release create "* ]] ||
        fail "job '$job' runs '$rest', which is not one of the project's own scripts" ;;
  esac
done <<<"$facts"

awk -F'\t' '$1 == "run" && $3 == "bash scripts/release.sh" { found = 1 } END { exit !found }' <<<"$facts" ||
  fail "no job runs bash scripts/release.sh"
awk -F'\t' '$1 == "run" && $3 ~ /^gh release create .* build\/release\/\*( |$)/ { found = 1 } END { exit !found }' \
  <<<"$facts" || fail "no job attaches build/release/* to a release"

[ "$failures" -eq 0 ] || exit 1
echo "every push runs the README's Quick start: $(printf '%s; ' "${quick_start[@]}")a version tag releases build/release/*"
