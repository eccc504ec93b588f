#!/usr/bin/env bash
# Checks the CI workflow against the README and against what may run in it
# (tests/ci/check_workflow.py says what). It reads the workflow with Debian's
# YAML library, through Debian's own interpreter by its full path: another
# python3 may come first on the path, without that library.
# usage: check_workflow.sh README WORKFLOW
set -u
python=/usr/bin/python3
"$python" -c 'import yaml' 2>/dev/null || {
  echo "$python cannot import yaml: bash scripts/setup.sh installs Debian's python3-yaml" >&2
  exit 1
}
exec "$python" "$(dirname "$0")/check_workflow.py" "$@"
