#!/usr/bin/env bash
# Checks the CI workflow against the README and against what may run in it:
# - the job that runs on every push runs exactly the README's Quick start
#   commands, in order, as root in a debian:12 container, after the one step
#   that gets git into that bare container before the checkout;
# - it uploads the Windows check bundle, which a Windows job that needs it
#   downloads and runs with no other command (no compiler there);
# - every run step calls one of the project's own scripts, except those two
#   and the one that attaches the release to a release;
# - the release comes from version tags only, waits for both jobs, attests
#   the files it publishes and publishes the tested build's build/release/*;
# - every action is one of GitHub's own that the workflow uses, pinned to a
#   full commit SHA with its version in a comment;
# - permissions: contents: read by default, and only the release job asks
#   for more, exactly what publishing and attesting need;
# - no key that could change what runs unseen: no defaults, no environment
#   but the release's, no step conditions, shells or continue-on-error.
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

# The one command that is not the project's own on the push job: a bare
# debian:12 has no git, and actions/checkout needs it to make a real clone.
container_setup='apt-get update -qq && apt-get install -y -qq --no-install-recommends git ca-certificates'
# The Windows job's one command, run in the downloaded bundle's folder.
windows_runner='.\korvane-check.exe'
bundle=build/windows/check-bundle
# The actions the workflow may use, each pinned by SHA.
allowed_actions='actions/checkout actions/upload-artifact actions/download-artifact actions/attest'
# The release job's permissions: the release itself, and the attestation's
# signing certificate, attestation and artifact storage record.
release_permissions='artifact-metadata: write
attestations: write
contents: write
id-token: write'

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
# YAML that it is written in; JOB is "-" for the workflow's defaults, STEP
# the step's number in its job:
#   push | job JOB | KEY JOB VALUE (if, runs-on, container, needs)
#   permission JOB "SCOPE: VALUE" | run JOB STEP COMMAND | block JOB STEP
#   uses JOB STEP ACTION COMMENT | with JOB STEP KEY VALUE (also working-directory)
#   env JOB | other JOB STEP KEY: a key this check does not allow there (STEP "-" for a job's)
facts=$(awk '
  function value(line) { sub(/^[^:]*:[ \t]*/, "", line); return line }
  function bare(line) { line = value(line); sub(/[ \t]+#.*$/, "", line); return line }
  function key(line) { sub(/^[ \t-]+/, "", line); sub(/:.*/, "", line); return line }
  function step_key(line) {
    stepkey = key(line)
    if (stepkey == "run") {
      command = value(line)
      if (command ~ /^[|>]/) print "block\t" job "\t" step; else print "run\t" job "\t" step "\t" command
    } else if (stepkey == "uses") {
      action = value(line); comment = ""
      if (match(action, /[ \t]+#[ \t]*/)) { comment = substr(action, RSTART + RLENGTH); action = substr(action, 1, RSTART - 1) }
      print "uses\t" job "\t" step "\t" action "\t" comment
    } else if (stepkey == "working-directory") print "with\t" job "\t" step "\t" stepkey "\t" bare(line)
    else if (stepkey != "with" && stepkey != "name") print "other\t" job "\t" step "\t" stepkey
  }
  /^[ \t]*(#|$)/ { next }
  /^[^ ]/ {
    section = key($0); job = "-"; block = ""
    if (section == "permissions" && bare($0) != "") print "permission\t-\t" bare($0)
    else if (section !~ /^(name|on|permissions|jobs)$/) print "other\t-\t-\t" section
    next
  }
  section == "on" && /^  push:/ { print "push"; next }
  section == "permissions" && /^  [a-z-]+:/ { print "permission\t-\t" key($0) ": " bare($0); next }
  section != "jobs" { next }
  /^  [A-Za-z0-9_-]+:[ \t]*$/ { job = key($0); step = 0; block = ""; print "job\t" job; next }
  /^    [a-z-]+:/ {
    block = key($0)
    if (block == "needs") { needs = bare($0); gsub(/[][,]/, " ", needs); gsub(/ +/, " ", needs); sub(/^ /, "", needs); sub(/ $/, "", needs); print "needs\t" job "\t" needs }
    else if (block == "permissions") { if (bare($0) != "") print "permission\t" job "\t" bare($0) }
    else if (block ~ /^(if|runs-on|container)$/) print block "\t" job "\t" bare($0)
    else if (block == "env") print "env\t" job
    else if (block !~ /^(steps|timeout-minutes)$/) print "other\t" job "\t-\t" block
    next
  }
  block == "permissions" && /^      [a-z-]+:/ { print "permission\t" job "\t" key($0) ": " bare($0); next }
  block != "steps" { next }
  /^      - / { step++; step_key($0); next }
  /^        [a-z-]+:/ { step_key($0); next }
  stepkey == "with" && /^          [a-z-]+:/ { print "with\t" job "\t" step "\t" key($0) "\t" bare($0) }
  ' "$workflow")

# field KIND JOB: the third column of the job's facts of that kind.
field() { awk -F'\t' -v kind="$1" -v job="$2" '$1 == kind && $2 == job { print $3 }' <<<"$facts"; }
has_job() { grep -qxF "$(printf 'job\t%s' "$1")" <<<"$facts"; }
needs() { [[ " $(field needs "$1") " == *" $2 "* ]]; }
on_tags() { [[ $(field if "$1") == *"refs/tags/v"* ]]; }
# with_of JOB STEP KEY: a key of a step's with (or its working-directory).
with_of() { awk -F'\t' -v job="$1" -v step="$2" -v key="$3" '$1 == "with" && $2 == job && $3 == step && $4 == key { print $5 }' <<<"$facts"; }
# transfers KIND JOB: "STEP<TAB>NAME<TAB>PATH" of the job's artifact uploads or downloads.
transfers() {
  awk -F'\t' -v job="$2" -v action="actions/$1-artifact" '$1 == "uses" && $2 == job && $4 ~ "^" action "@" { print $3 }' <<<"$facts" |
    while read -r step; do
      path=$(with_of "$2" "$step" path)
      printf '%s\t%s\t%s\n' "$step" "$(with_of "$2" "$step" name)" "${path%/}"
    done
}
# uploaded_as JOB PATH: the name of the artifact that the job uploads from PATH.
uploaded_as() { transfers upload "$1" | awk -F'\t' -v path="$2" '$3 == path { print $2; exit }'; }
# downloads_to JOB NAME PATH: whether the job downloads that artifact to PATH.
downloads_to() { transfers download "$1" | awk -F'\t' -v name="$2" -v path="$3" '$2 == name && $3 == path { found = 1 } END { exit !found }'; }
first_step() { awk -F'\t' -v kind="$1" -v job="$2" -v text="$3" '$1 == kind && $2 == job && index($4, text) == 1 { print $3; exit }' <<<"$facts"; }

grep -qx push <<<"$facts" || fail "does not run on push"

job=quick-start
if ! has_job "$job"; then
  fail "has no job '$job'"
else
  [ -z "$(field if "$job")" ] || fail "job '$job' has a condition, so it does not run on every push"
  [ "$(field runs-on "$job")" = ubuntu-latest ] ||
    fail "job '$job' runs on '$(field runs-on "$job")', not on the current Ubuntu runner (ubuntu-latest)"
  [ "$(field container "$job")" = debian:12 ] ||
    fail "job '$job' runs in '$(field container "$job")', not in the README's Debian 12 (container: debian:12)"
  mapfile -t runs < <(awk -F'\t' -v job="$job" -v setup="$container_setup" \
    '$1 == "run" && $2 == job && !($3 == 1 && $4 == setup) { print $4 }' <<<"$facts")
  if [ "$(printf '%s\n' "${runs[@]}")" != "$(printf '%s\n' "${quick_start[@]}")" ]; then
    fail "job '$job' runs, in this order:"
    printf '  %s\n' "${runs[@]}" >&2
    echo "  but the README's Quick start is:" >&2
    printf '  %s\n' "${quick_start[@]}" >&2
  fi
  bundle_step=$(transfers upload "$job" | awk -F'\t' -v path="$bundle" '$3 == path { print $1; exit }')
  if [ -z "$bundle_step" ]; then
    fail "job '$job' does not upload $bundle"
  elif [ "$(with_of "$job" "$bundle_step" include-hidden-files)" != true ]; then
    fail "job '$job' uploads $bundle without its hidden files (include-hidden-files: true), which keep a folder of it"
  fi
  [ -n "$(uploaded_as "$job" build/release)" ] || fail "job '$job' does not upload build/release"
fi

# The container's setup step: first in a debian:12 job, just before its checkout.
while IFS=$'\t' read -r kind job step command; do
  [ "$kind" = run ] && [ "$command" = "$container_setup" ] || continue
  if [ "$(field container "$job")" != debian:12 ]; then
    fail "job '$job' runs '$command' outside a debian:12 container"
  elif [ "$step" != 1 ] || [ "$(first_step uses "$job" actions/checkout@)" != 2 ]; then
    fail "job '$job' runs '$command' as its step $step, not first and right before its checkout"
  fi
done <<<"$facts"

# The Windows job: the bundle the push job uploads, run as it is.
windows=$(awk -F'\t' '$1 == "runs-on" && $3 == "windows-latest" { print $2 }' <<<"$facts")
if [ "$(wc -w <<<"$windows")" -ne 1 ]; then
  fail "has $(wc -w <<<"$windows") jobs on windows-latest, not one that runs the Windows checks"
else
  [ -z "$(field if "$windows")" ] || fail "job '$windows' has a condition, so it does not run on every push"
  needs "$windows" quick-start || fail "job '$windows' does not need quick-start, whose bundle it checks"
  name=$(uploaded_as quick-start "$bundle")
  runner_step=$(first_step run "$windows" "$windows_runner")
  folder=$(with_of "$windows" "$runner_step" working-directory)
  others=$(awk -F'\t' -v job="$windows" -v runner="$windows_runner" '$1 == "run" && $2 == job && $4 != runner { print $4 }' <<<"$facts")
  [ -z "$others" ] || fail "job '$windows' runs '$(paste -sd ';' <<<"$others")': it only runs the checks of the bundle, built elsewhere"
  if [ -z "$runner_step" ]; then
    fail "job '$windows' does not run $windows_runner"
  elif [ -z "$folder" ] || ! downloads_to "$windows" "$name" "${folder%/}"; then
    fail "job '$windows' does not run $windows_runner in the folder it downloads the bundle '$name' to"
  fi
fi

while IFS=$'\t' read -r kind job step rest comment; do
  case $kind in
    other)
      if [ "$job" = - ]; then fail "has '$rest:', which this check does not allow: it could change every job"
      elif [ "$step" = - ]; then fail "job '$job' has '$rest:', which this check does not allow"
      else fail "job '$job' has '$rest:' in its step $step, which this check does not allow"
      fi ;;
    block) fail "job '$job' has a multi-line run step, which this check cannot read: one command a step" ;;
    run)
      [[ $rest == "gh release "* ]] && ! on_tags "$job" &&
        fail "job '$job' runs '$rest' without a condition on version tags (refs/tags/v)"
      [[ $rest =~ ^bash\ scripts/[A-Za-z0-9_-]+\.sh$ || $rest == "gh release create "* ||
         $rest == "$container_setup" || ($rest == "$windows_runner" && $job == "$windows") ]] ||
        fail "job '$job' runs '$rest', which is not one of the project's own scripts" ;;
    uses)
      action=${rest%@*} ref=${rest#*@}
      [[ " $allowed_actions " == *" $action "* ]] ||
        fail "job '$job' uses '$rest', which is none of the actions it may use ($allowed_actions)"
      [[ $rest == *@* && $ref =~ ^[0-9a-f]{40}$ ]] ||
        fail "job '$job' uses '$rest', not pinned to a full commit SHA"
      [[ $comment =~ ^v[0-9]+(\.[0-9]+)*$ ]] ||
        fail "job '$job' uses '$rest' without its version in a comment (# v1.2.3)"
      ;;
  esac
done <<<"$facts"

# The release: from version tags, after both jobs, attested, the tested files.
release=$(awk -F'\t' '$1 == "run" && $4 ~ /^gh release create .* build\/release\/\*( |$)/ { print $2; exit }' <<<"$facts")
if [ -z "$release" ]; then
  fail "no job attaches build/release/* to a release"
else
  for job in quick-start "$windows"; do
    needs "$release" "$job" || fail "job '$release' does not wait for job '$job' (needs)"
  done
  downloads_to "$release" "$(uploaded_as quick-start build/release)" build/release ||
    fail "job '$release' does not download the build/release that job 'quick-start' uploads"
  others=$(awk -F'\t' -v job="$release" '$1 == "run" && $2 == job && $4 !~ /^gh release create / { print $4 }' <<<"$facts")
  [ -z "$others" ] || fail "job '$release' runs '$(paste -sd ';' <<<"$others")': it only publishes the tested build"
  attest=$(first_step uses "$release" actions/attest@)
  publish=$(first_step run "$release" "gh release create ")
  checksums=$(with_of "$release" "$attest" subject-checksums)
  if [ -z "$attest" ] || [ "$attest" -gt "$publish" ]; then
    fail "job '$release' does not attest its files before it publishes them (actions/attest)"
  elif [ "$checksums" != build/attest/SHA256SUMS ]; then
    fail "job '$release' attests '$checksums', not the zip and its files (subject-checksums: build/attest/SHA256SUMS)"
  elif ! downloads_to "$release" "$(uploaded_as quick-start build/attest)" build/attest; then
    fail "job '$release' does not download the build/attest that job 'quick-start' uploads"
  fi
fi

while IFS=$'\t' read -r kind job; do
  [ "$kind" = env ] && [ "$job" != "$release" ] &&
    fail "job '$job' sets environment variables, which could change what its commands do"
done <<<"$facts"

# Permissions: read by default, and only the release asks for more.
[ "$(field permission -)" = "contents: read" ] ||
  fail "the default permissions are '$(field permission - | paste -sd ' ')', not just 'contents: read'"
while read -r job; do
  granted=$(field permission "$job" | LC_ALL=C sort)
  if [ "$job" = "$release" ]; then
    [ "$granted" = "$release_permissions" ] ||
      fail "job '$job' asks for '$(paste -sd ' ' <<<"$granted")', not exactly '$(paste -sd ' ' <<<"$release_permissions")'"
  elif [ -n "$granted" ]; then
    fail "job '$job' asks for '$(paste -sd ' ' <<<"$granted")', more than the default it needs"
  fi
done < <(awk -F'\t' '$1 == "job" { print $2 }' <<<"$facts")

[ "$failures" -eq 0 ] || exit 1
echo "every push runs the README's Quick start on debian:12 and the Windows checks on $windows; a version tag attests and releases build/release/*; every action is pinned"
