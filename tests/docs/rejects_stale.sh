#!/usr/bin/env bash
# korvane-doc-figures must catch a stale figure in each kind of doc, name its
# file and line, accept rewrapped text, catch a reworded phrase, and with
# --update write the table's figures back in. Works on copies of the docs,
# brought up to date with the table first, so that it passes whatever figures
# the committed docs hold (docs.figures says when those are stale).
# usage: rejects_stale.sh DOC_FIGURES SOURCE_DIR
set -u
figures=$1 source=$2
. "$(dirname "$0")/../cli_check.sh"
docs=$work/docs
updated=$work/updated

mkdir -p "$updated/dist"
cp "$source/README.md" "$source/CHANGELOG.md" "$updated/"
cp "$source/dist/README.txt" "$source/dist/Korvaneconfig.ini" "$updated/dist/"
"$figures" --update "$updated" >/dev/null 2>"$work/update-err" ||
  { cat "$work/update-err" >&2; echo "FAIL --update could not bring copies of the docs up to date" >&2; exit 1; }
# fresh: the docs as the table would have them
fresh() {
  rm -rf "$docs"
  cp -r "$updated" "$docs"
}
# edit FILE PERL_SUBSTITUTION: must change the file, or the case tests nothing
edit() {
  cp "$docs/$1" "$work/before"
  perl -0pi -e "$2" "$docs/$1"
  cmp -s "$docs/$1" "$work/before" && fail "the case's edit '$2' left $1 as it was"
}

fresh
check "the docs brought up to date" 0 "" -- "$figures" "$docs"

# Each case makes one figure stale (777) without knowing the table's figures.
while IFS='|' read -r file substitution; do
  fresh
  edit "$file" "$substitution"
  line=$(grep -n -m1 -w 777 "$docs/$file" | cut -d: -f1)
  check "stale $file ($substitution)" 1 "$file:$line: 777 where the gearbox's table has" -- "$figures" "$docs"
  check "--update of $file" 0 "" -- "$figures" --update "$docs"
  cmp -s "$docs/$file" "$updated/$file" || fail "--update did not give $file its figures back"
done <<'CASES'
README.md|s/second(\s+)\d+ m\/s \(/second${1}777 m\/s (/
README.md|s/third (\d+) m\/s \(\d+ km\/h/third $1 m\/s (777 km\/h/
dist/README.txt|s/third(\s+)\d+ m\/s/third${1}777 m\/s/
dist/README.txt|s/\d+ mph(\s+)never/777 mph${1}never/
dist/Korvaneconfig.ini|s/at (\d+) m\/s \(\d+ km\/h/at $1 m\/s (777 km\/h/
dist/Korvaneconfig.ini|s/the 4 key: stalls if you accelerate at \d+/the 4 key: stalls if you accelerate at 777/
dist/Korvaneconfig.ini|s/the 3 key: stalls if you accelerate at \d+/the 3 key: stalls if you accelerate at 777/
CHANGELOG.md|s/\((\d+), (\d+) and \d+ m\/s/($1, $2 and 777 m\/s/
README.md|s/cap (\d+) m\/s, waits \d+ ms/cap $1 m\/s, waits 777 ms/
README.md|s/`setEntityMaxSpeed 7(\s+)\d+` answers/`setEntityMaxSpeed 7${1}777` answers/
CASES

# Rewrapped text still counts, across a note's ';' too.
fresh
edit dist/README.txt 's/first(\s+)(\d+) m\/s(\s+)(\d+) km\/h/first$1$2\nm\/s$3$4 km\/h/'
edit dist/Korvaneconfig.ini 's/\), third at (\d+)/),\n;   third at $1/'
check "rewrapped" 0 "" -- "$figures" "$docs"

# A reworded phrase is not silently passed over.
fresh
edit CHANGELOG.md 's/Speed caps by gear/Top speeds by gear/'
check "reworded" 1 "CHANGELOG.md: no 'Speed caps by gear" -- "$figures" "$docs"

check "no folder" 2 "no source folder given" -- "$figures"
check "unknown option" 2 "unknown option '--fix'" -- "$figures" --fix "$docs"
check "missing folder" 1 "cannot read $work/none/README.md" -- "$figures" "$work/none"

finish "docs' figures check"
