#!/usr/bin/env bash
# The workflow linter must catch a broken workflow: each case breaks a copy
# of it in one way, and the linter must then report a finding of the kind
# named (and exit with status 1, not fail itself). The unbroken copy must
# pass.
# usage: rejects_lint.sh LINT_SCRIPT LINTER_DIR WORKFLOW WORK_DIR
set -u
lint=$1 linter=$2 workflow=$3 work=$4
rm -rf "$work"
mkdir -p "$work"

# sed script <TAB> the finding's kind <TAB> what the edit breaks
cases=$(cat <<'CASES'
s#^jobs:#jobs: [#	syntax-check	a YAML syntax error
s#^    steps:#   steps:#	syntax-check	a step list out of line
0,/^    timeout-minutes:/s//    timeout:/	syntax-check	an unknown key in a job
s#working-directory: check-bundle#working-dir: check-bundle#	syntax-check	an unknown key in a step
s#runs-on: windows-latest#runs-on: windows-lates#	runner-label	an unknown runner label
s#startsWith(github.ref, 'refs/tags/v')#startsWith(github.ref, 'refs/tags/v'#	expression	an expression that does not parse
s#github.token#github.tokens#	expression	an expression naming an unknown property
s#^    needs: quick-start#    needs: quick-starts#	job-needs	a needs naming no job
s#needs: \[quick-start, windows-checks\]#needs: [quick-start, windows-check]#	job-needs	the release needing a job that does not exist
s#^  contents: read#  contents: writ#	permissions	a permission that is neither read, write nor none
s#artifact-metadata: write#artifact-metadatas: write#	permissions	an unknown permission scope beside the known outdated finding
s#^  contents: read#&\n  artifact-metadate: read#	permissions	an unknown permission scope in the defaults
CASES
)

failures=0
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }

cp "$workflow" "$work/ci.yml"
node "$lint" "$linter" "$work/ci.yml" >"$work/out" 2>&1 || {
  fail "the unbroken copy does not pass:"
  cat "$work/out" >&2
}

# Each broken copy in a file of its own, linted in one run: loading the
# linter takes seconds, linting a file does not.
count=0 copies=()
while IFS=$'\t' read -r script kind what; do
  count=$((count + 1))
  copy=$work/case$count.yml
  copies+=("$copy")
  sed -e "$script" "$workflow" >"$copy"
  cmp -s "$workflow" "$copy" && fail "case '$what': the edit changed nothing, so it tests nothing"
done <<<"$cases"
node "$lint" "$linter" "${copies[@]}" >"$work/out" 2>&1
status=$?
if [ "$status" -ne 1 ]; then
  fail "the linter exited $status, not 1 for findings:"
  cat "$work/out" >&2
fi

count=0
while IFS=$'\t' read -r script kind what; do
  count=$((count + 1))
  grep -q "^$work/case$count.yml:[0-9]*:[0-9]*: .* \[$kind\]$" "$work/out" || {
    fail "case '$what': no finding of kind '$kind':"
    grep "^$work/case$count.yml:" "$work/out" >&2
  }
done <<<"$cases"

[ "$failures" -eq 0 ] || exit 1
rm -rf "$work"
echo "the workflow linter rejects all $count broken workflows"
