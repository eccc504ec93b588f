#!/usr/bin/env bash
# The workflow check must catch every way the workflow and the README's Quick
# start can drift apart or the workflow can run something else: each case
# edits a copy of one of the two files, and the check must then fail. The
# unedited copies must pass.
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
workflow	s#^  quick-start:#&\n    if: github.ref == 'refs/heads/main'#	the push job limited to one branch
workflow	0,/runs-on: ubuntu-latest/s//runs-on: ubuntu-20.04/	the push job on an old runner
workflow	s#- run: bash scripts/test.sh#- run: |\n          bash scripts/test.sh#	a multi-line run step
workflow	s#^  push:#  pull_request:#	no push trigger
workflow	0,/^    if: startsWith/{/^    if: startsWith/d}	the release package built on every push
workflow	s#- run: bash scripts/release.sh#- run: make release#	a command that is not the project's own
workflow	s#- run: bash scripts/release.sh#- run: bash scripts/test.sh#	no release package built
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
