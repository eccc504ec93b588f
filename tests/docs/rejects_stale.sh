#!/usr/bin/env bash
# korvane-doc-figures must catch a stale figure in each kind of doc, name its
# file and line, accept rewrapped text, catch a reworded phrase, and with
# --update write the table's figures back in. Works on copies of the docs.
# usage: rejects_stale.sh DOC_FIGURES SOURCE_DIR
set -u
figures=$1 source=$2
. "$(dirname "$0")/../cli_check.sh"
docs=$work/docs

# fresh: copies of the docs as they are
fresh() {
  rm -rf "$docs"
  mkdir -p "$docs/dist"
  cp "$source/README.md" "$source/CHANGELOG.md" "$docs/"
  cp "$source/dist/README.txt" "$source/dist/Korvaneconfig.ini" "$docs/dist/"
}
# edit FILE PERL_SUBSTITUTION: must change the file, or the case tests nothing
edit() {
  cp "$docs/$1" "$work/before"
  perl -0pi -e "$2" "$docs/$1"
  cmp -s "$docs/$1" "$work/before" && fail "the case's edit '$2' left $1 as it was"
}

fresh
check "the docs as they are" 0 "" -- "$figures" "$docs"

while IFS='|' read -r file substitution pattern; do
  fresh
  edit "$file" "$substitution"
  check "stale $file" 1 "$pattern" -- "$figures" "$docs"
  check "--update of $file" 0 "" -- "$figures" --update "$docs"
  cmp -s "$docs/$file" "$source/$file" || fail "--update did not give $file its figures back"
done <<'CASES'
README.md|s/second 25 m\/s, third/second 27 m\/s, third/|README.md:9: 27 where the gearbox's table has 25
dist/README.txt|s/, 22 in third/, 21 in third/|dist/README.txt:8: 21 where the gearbox's table has 22
dist/Korvaneconfig.ini|s/accelerate at 43 m\/s/accelerate at 40 m\/s/|dist/Korvaneconfig.ini:30: 40 where the gearbox's table has 43
CHANGELOG.md|s/\(12, 25 and 46/(12, 25 and 48/|CHANGELOG.md:12: 48 where the gearbox's table has 46
README.md|s/waits 75 ms/waits 80 ms/|where the gearbox's table has 75
CASES

# Rewrapped text still counts, across a note's ';' too.
fresh
edit dist/README.txt 's/\(first 12 m\/s, second 25,\nthird 46/(first 12\nm\/s, second 25, third 46/'
edit dist/Korvaneconfig.ini 's/second at 25, third at 46/second at 25,\n;   third at 46/'
check "rewrapped" 0 "" -- "$figures" "$docs"

# A reworded phrase is not silently passed over.
fresh
edit CHANGELOG.md 's/Speed caps by gear/Top speeds by gear/'
check "reworded" 1 "CHANGELOG.md: no 'Speed caps by gear" -- "$figures" "$docs"

check "no folder" 2 "no source folder given" -- "$figures"
check "unknown option" 2 "unknown option '--fix'" -- "$figures" --fix "$docs"
check "missing folder" 1 "cannot read $work/none/README.md" -- "$figures" "$work/none"

finish "docs' figures check"
