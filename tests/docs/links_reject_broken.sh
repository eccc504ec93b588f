#!/usr/bin/env bash
# check_links.pl must pass a small consistent set of docs, then catch each way
# a link breaks, naming the file and line, and leave alone what is no link
# (code, other sites). Works on its own fixture, not on today's docs.
# usage: links_reject_broken.sh CHECK_LINKS
set -u
checker=$1
. "$(dirname "$0")/../cli_check.sh"
docs=$work/docs

fresh() {
  rm -rf "$docs"
  mkdir -p "$docs/docs" "$docs/dist" "$docs/tests/drives/a"
  printf 'a player guide\n' >"$docs/dist/README.txt"
  cat >"$docs/README.md" <<'EOF'
# Project

See [the guide](dist/README.txt), [the sim](docs/sim.md#the-story-of-a-drive---summary),
![a picture](docs/pic.svg "its title") and [the drives](tests/drives/a).
[Quick](#quick-start) and [the wrap](docs/sim.md#the-right-arrow-and-the-clocks-wrap).

## Quick start

```sh
cat [not a link](nowhere.md)
```

`[not a link either](nowhere.md)` and [a site](https://example.org/nowhere.md).

[ref]: docs/sim.md#exit-status
EOF
  cat >"$docs/docs/sim.md" <<'EOF'
# The `simulator`

## The story of a drive: --summary

## Exit status

## Exit status

## The Right arrow and the clock's wrap

Back to [the top](../README.md#project), [the second](#exit-status-1),
[**bold** heading](#a-bold-heading).

### A **bold** heading
EOF
  printf '<svg/>\n' >"$docs/docs/pic.svg"
}
# edit FILE PERL_SUBSTITUTION: must change the file, or the case tests nothing
edit() {
  cp "$docs/$1" "$work/before"
  perl -0pi -e "$2" "$docs/$1"
  cmp -s "$docs/$1" "$work/before" && fail "the case's edit '$2' left $1 as it was"
}

fresh
check "consistent docs" 0 "" -- perl "$checker" "$docs"
grep -q "^docs: 10 links in 2 files resolve$" "$work/out" ||
  fail "consistent docs: not every link was followed: $(cat "$work/out")"

while IFS='|' read -r file substitution message; do
  fresh
  edit "$file" "$substitution"
  check "$file: $substitution" 1 "$message" -- perl "$checker" "$docs"
done <<'CASES'
README.md|s/dist\/README.txt/dist\/READ_ME.txt/|README.md:3: link 'dist/READ_ME.txt': no file dist/READ_ME.txt
README.md|s/#quick-start/#quick_start/|README.md:5: link '#quick_start': no heading of README.md gives #quick_start
README.md|s/clocks-wrap/clock-s-wrap/|README.md:5: link 'docs/sim.md#the-right-arrow-and-the-clock-s-wrap': no heading of docs/sim.md gives
README.md|s/drive---summary/drive-summary/|no heading of docs/sim.md gives #the-story-of-a-drive-summary
README.md|s/\(tests\/drives\/a\)/(tests\/drives\/a#top)/|#top in a file that is not Markdown
README.md|s/sim.md#exit-status$/sim.md#exit-status-2/m|README.md:15: link 'docs/sim.md#exit-status-2'
docs/sim.md|s/\.\.\/README.md#project/README.md#project/|docs/sim.md:11: link 'README.md#project': no file README.md (from docs/)
docs/sim.md|s/^## Exit status\n\n## Exit status/## Exit status/m|no heading of docs/sim.md gives #exit-status-1
docs/sim.md|s/### A \*\*bold\*\* heading/### A bold heading here/|#a-bold-heading
CASES

fresh
mv "$docs/docs/sim.md" "$docs/docs/sim.txt"
check "a link to a renamed page" 1 "no file docs/sim.md" -- perl "$checker" "$docs"
check "no folder given" 2 "usage: check_links.pl SOURCE_DIR" -- perl "$checker"
check "a missing folder" 1 "no folder '$work/none'" -- perl "$checker" "$work/none"

finish "docs' link check"
