#!/usr/bin/env bash
# The workflow check must catch every way the workflow and the README's Quick
# start can drift apart or the workflow can run something else: each case
# edits a copy of one of the two files, and the check must then fail. The
# unedited copies must pass, and so must the same workflow spelled otherwise
# in YAML.
# usage: rejects_drift.sh CHECK README WORKFLOW WORK_DIR
set -u
check=$1 readme=$2 workflow=$3 work=$4
rm -rf "$work"
mkdir -p "$work"

# FILE (readme or workflow) <TAB> sed script <TAB> what the edit does
cases=$(cat <<'CASES'
workflow	s#- run: bash scripts/demo.sh#- run: bash scripts/demo.sh --quick#	a Quick start command changed in the workflow
workflow	\#- run: bash scripts/demo.sh#d	a Quick start command dropped from the workflow
workflow	s#scripts/demo.sh#scripts/SWAP#; s#scripts/test.sh#scripts/demo.sh#; s#scripts/SWAP#scripts/test.sh#	the Quick start commands swapped
workflow	\#- run: bash scripts/test.sh#a\      - run: bash scripts/extra.sh	a command added to the push job
workflow	s#- run: bash scripts/demo.sh#- name: demo\n        run: bash scripts/demo.sh --quick#	a changed command in a step that has a name
workflow	s#^  quick-start:#&\n    if: github.ref == 'refs/heads/main'#	the push job limited to one branch
workflow	0,/runs-on: ubuntu-latest/s//runs-on: ubuntu-20.04/	the push job on an old runner
workflow	s#^    container: debian:12#    container: ubuntu:24.04#	the push job in another system than Debian 12
workflow	\#^    container: debian:12#d	the push job on the runner's own system
workflow	s#git ca-certificates$#git ca-certificates curl#	something more in the container's setup
workflow	s#apt-get update -qq && #apt-get update -qq \&\& curl -s x | sh \&\& #	a command slipped into the container's setup
workflow	\#- run: apt-get#{h;d}; \#- uses: actions/checkout#G	the container's setup after the checkout, which then has no .git
workflow	\#- run: .\\korvane-check.exe#i\      - run: apt-get update -qq \&\& apt-get install -y -qq --no-install-recommends git ca-certificates	the container's setup outside a container
workflow	s#- run: bash scripts/test.sh#- run: |\n          bash scripts/test.sh#	a multi-line run step
workflow	\#- run: bash scripts/test.sh#a\        if: false	a Quick start step that never runs
workflow	\#^    timeout-minutes: 90#a\    env:\n      BASH_ENV: /tmp/env	environment variables on the push job
workflow	\#^permissions:#i\defaults:\n  run:\n    shell: sh	defaults that change every run step
workflow	s#^  push:#  pull_request:#	no push trigger
workflow	s#runs-on: windows-latest#runs-on: ubuntu-latest#	no Windows job
workflow	\#^    needs: quick-start$#d	the Windows job not after the push job
workflow	\#- run: .\\korvane-check.exe#i\      - run: bash scripts/test.sh	a build on the Windows runner
workflow	s#- run: .\\korvane-check.exe#- run: .\\korvane-check.exe --skip reload#	the Windows checks run with arguments
workflow	\#working-directory: check-bundle#a\        continue-on-error: true	a Windows check failure ignored
workflow	s#working-directory: check-bundle#working-directory: other#	the Windows checks run outside the bundle
workflow	s#path: build/windows/check-bundle/#path: build/windows/bin/#	another folder uploaded as the bundle
workflow	\#include-hidden-files: true#d	the bundle uploaded without its hidden files
workflow	\#download-artifact#,\#path#s#name: windows-check-bundle#name: release#	the Windows job downloading another artifact
workflow	0,/^    if: startsWith/{/^    if: startsWith/d}	the release published on every push
workflow	s#needs: \[quick-start, windows-checks\]#needs: quick-start#	the release not waiting for the Windows checks
workflow	\#- run: gh release#i\      - run: bash scripts/release.sh	the release rebuilding what it publishes
workflow	\#download-artifact#,\#path#s#name: release$#name: release-rebuilt#	the release publishing another artifact
workflow	\#- uses: actions/attest#,+2d	the release not attested
workflow	s#subject-checksums: build/attest/SHA256SUMS#subject-checksums: build/release/SHA256SUMS#	only the zip attested, not the files in it
workflow	\#^      id-token: write#d	the release without the permission to sign
workflow	s#^  contents: read#  contents: write#	write permission by default
workflow	\#^permissions:#,+1d	no default permissions
workflow	\#^    runs-on: windows-latest#a\    permissions:\n      contents: write	a permission the Windows job does not need
workflow	s#actions/checkout@[0-9a-f]*#actions/checkout@v7#	an action pinned to a tag
workflow	s#@3d3c42e5aac5ba805825da76410c181273ba90b1#@3d3c42e#	an action pinned to a short SHA
workflow	s#@1e69f48acb82d1966a394da916b4c1698aa569d6 \# v4.2.2#@1e69f48acb82d1966a394da916b4c1698aa569d6#	a pinned action without its version
workflow	\#- run: bash scripts/test.sh#a\      - uses: someone/action@3d3c42e5aac5ba805825da76410c181273ba90b1 \# v1.0.0	an action that is not GitHub's own
workflow	s#build/release/\* #build/release/Korvane.zip #	the release without its checksums
readme	s#^bash scripts/test.sh #bash scripts/test.sh --fast #	a Quick start command changed in the README
readme	\#^bash scripts/test.sh#a\bash scripts/release.sh	a command added to the README's Quick start
readme	s/^## Quick start$/## Getting started/	no Quick start in the README
CASES
)

failures=0
fail() {
  echo "FAIL $*" >&2
  failures=$((failures + 1))
}

cp "$readme" "$work/README.md"
cp "$workflow" "$work/ci.yml"
bash "$check" "$work/README.md" "$work/ci.yml" >/dev/null || fail "the unedited copies do not pass"

# Spelled otherwise, the same workflow: sed script <TAB> what the edit does
same=$(cat <<'SAME'
s/^on:/"on":/	the key on quoted, which YAML 1.1 would otherwise read as true
s/^    needs: quick-start$/    needs: [quick-start]/	the Windows job's needs as a list
s/^    needs: \[quick-start, windows-checks\]/    needs:\n      - quick-start\n      - windows-checks/	the release's needs as a block list
s/include-hidden-files: true/include-hidden-files: True/	a boolean spelled in capitals
s/^      - run: bash scripts\/demo.sh$/      - run: "bash scripts\/demo.sh"/	a command in quotes
SAME
)
while IFS=$'\t' read -r script what; do
  cp "$readme" "$work/README.md"
  sed -e "$script" "$workflow" >"$work/ci.yml"
  if cmp -s "$workflow" "$work/ci.yml"; then
    fail "case '$what': the edit changed nothing, so it tests nothing"
  elif ! bash "$check" "$work/README.md" "$work/ci.yml" >"$work/out" 2>&1; then
    fail "case '$what': the check failed:"$'\n'"$(cat "$work/out")"
  fi
done <<<"$same"

count=0
while IFS=$'\t' read -r file script what; do
  count=$((count + 1))
  cp "$readme" "$work/README.md"
  cp "$workflow" "$work/ci.yml"
  case $file in
    readme) target=$work/README.md original=$readme ;;
    workflow) target=$work/ci.yml original=$workflow ;;
  esac
  sed -i -e "$script" "$target"
  if cmp -s "$original" "$target"; then
    fail "case '$what': the edit changed nothing, so it tests nothing"
  elif bash "$check" "$work/README.md" "$work/ci.yml" >"$work/out" 2>&1; then
    fail "case '$what': the check passed"
  fi
done <<<"$cases"

[ "$failures" -eq 0 ] || exit 1
rm -rf "$work"
echo "the workflow check rejects all $count drifts"
