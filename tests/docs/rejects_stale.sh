#!/usr/bin/env bash
# korvane-doc-figures must catch a stale figure in each kind of doc and in the
# simulator's help, name its file and line, accept rewrapped text, catch a
# reworded phrase, leave a released changelog section alone, and with
# --update write the table's figures back in. Works on copies of the docs,
# brought up to date with the table first, so that it passes whatever figures
# the committed docs hold (docs.figures says when those are stale), and on a
# stand-in simulator whose help can be made stale.
# usage: rejects_stale.sh DOC_FIGURES SOURCE_DIR KORVANE_SIM
set -u
figures=$1 source=$2 real_sim=$3
. "$(dirname "$0")/../cli_check.sh"
docs=$work/docs
sim=$work/korvane-sim
updated=$work/updated

mkdir -p "$updated/dist" "$updated/docs/maintaining"
cp "$source/README.md" "$source/CHANGELOG.md" "$updated/"
cp "$source"/docs/*.md "$updated/docs/"
cp "$source"/docs/maintaining/*.md "$updated/docs/maintaining/"
cp "$source/dist/README.txt" "$source/dist/Korvaneconfig.ini" "$updated/dist/"
"$figures" --update "$updated" "$real_sim" >/dev/null 2>"$work/update-err" ||
  { cat "$work/update-err" >&2; echo "FAIL --update could not bring copies of the docs up to date" >&2; exit 1; }
# fresh: the docs as the table would have them, and a simulator with its real help
fresh() {
  rm -rf "$docs"
  cp -r "$updated" "$docs"
  stale_help ''
}
# stale_help PERL_SUBSTITUTION: the stand-in prints the real help so edited
stale_help() {
  printf '#!/usr/bin/env bash\n"%s" "$@" | perl -pe %q\n' "$real_sim" "$1" >"$sim"
  chmod +x "$sim"
}
# edit FILE PERL_SUBSTITUTION: must change the file, or the case tests nothing
edit() {
  cp "$docs/$1" "$work/before"
  perl -0pi -e "$2" "$docs/$1"
  cmp -s "$docs/$1" "$work/before" && fail "the case's edit '$2' left $1 as it was"
}
# unchanged FILE: --update left the copy as the source has it
unchanged() {
  cmp -s "$docs/$1" "$updated/$1" || fail "$2: $1 is not as it was"
}

fresh
check "the docs brought up to date" 0 "" -- "$figures" "$docs" "$sim"

# Each case makes one figure stale (777) without knowing the table's figures.
while IFS='|' read -r file substitution; do
  fresh
  edit "$file" "$substitution"
  line=$(grep -n -m1 -w 777 "$docs/$file" | cut -d: -f1)
  check "stale $file ($substitution)" 1 "$file:$line: 777 [a-z/]* where the gearbox's table has" -- "$figures" "$docs" "$sim"
  check "--update of $file" 0 "" -- "$figures" --update "$docs" "$sim"
  cmp -s "$docs/$file" "$updated/$file" || fail "--update did not give $file its figures back"
done <<'CASES'
README.md|s/second(\s+)\d+ m\/s \(/second${1}777 m\/s (/
README.md|s/third (\d+) m\/s \(\d+ km\/h/third $1 m\/s (777 km\/h/
docs/key-file.md|s/capped at \d+ m\/s/capped at 777 m\/s/
docs/simulator.md|s/cap (\d+) m\/s, waits \d+ ms/cap $1 m\/s, waits 777 ms/
docs/simulator.md|s/`setEntityMaxSpeed 7(\s+)\d+` answers/`setEntityMaxSpeed 7${1}777` answers/
docs/simulator.md|s/stall floor is(\s+)\d+ m\/s/stall floor is${1}777 m\/s/
docs/maintaining/edit-test-loop.md|s/and the \d+ ms wait/and the 777 ms wait/
dist/README.txt|s/third(\s+)\d+ m\/s/third${1}777 m\/s/
dist/README.txt|s/\d+ mph(\s+)never/777 mph${1}never/
dist/Korvaneconfig.ini|s/at (\d+) m\/s \(\d+ km\/h/at $1 m\/s (777 km\/h/
dist/Korvaneconfig.ini|s/the 4 key: stalls if you accelerate at \d+/the 4 key: stalls if you accelerate at 777/
dist/Korvaneconfig.ini|s/the 3 key: stalls if you accelerate at \d+/the 3 key: stalls if you accelerate at 777/
CHANGELOG.md|s/\((\d+), (\d+) and \d+ m\/s/($1, $2 and 777 m\/s/
CASES

# Rewrapped text still counts, across a note's ';' too.
fresh
edit dist/README.txt 's/first(\s+)(\d+) m\/s(\s+)(\d+) km\/h/first$1$2\nm\/s$3$4 km\/h/'
edit dist/Korvaneconfig.ini 's/\), third at (\d+)/),\n;   third at $1/'
check "rewrapped" 0 "" -- "$figures" "$docs" "$sim"

# A stale figure in the help, as the program prints it: found on its line,
# and --update, which cannot rewrite a program's output, says where to fix it.
while IFS='|' read -r substitution; do
  fresh
  stale_help "$substitution"
  line=$("$sim" help run | grep -n -m1 -w 777 | cut -d: -f1)
  [ -n "$line" ] || fail "the help edit '$substitution' changed nothing"
  check "stale help ($substitution)" 1 "korvane-sim help run:$line: 777 [a-z/]* where the gearbox's table has" -- "$figures" "$docs" "$sim"
  check "--update with a stale help ($substitution)" 1 "the help's source" -- "$figures" --update "$docs" "$sim"
  unchanged README.md "--update with a stale help"
done <<'CASES'
s/waits \d+ ms/waits 777 ms/
s/^(\s*scriptWait) \d+(\s+a wait)/$1 777$2/
s/^(\s*setEntityMaxSpeed 7) \d+/$1 777/
CASES

# A released changelog section is history: a figure there that the table no
# longer has is neither reported nor rewritten, while the Unreleased one is.
released='
## [0.9.0] - 2026-11-01

### Added

- Speed caps by gear (10, 20 and 40 m/s, fourth uncapped).
'
fresh
printf '%s' "$released" >>"$docs/CHANGELOG.md"
cp "$docs/CHANGELOG.md" "$work/with_release"
check "a released section's old figures" 0 "" -- "$figures" "$docs" "$sim"
check "--update beside a released section" 0 "" -- "$figures" --update "$docs" "$sim"
cmp -s "$docs/CHANGELOG.md" "$work/with_release" || fail "--update rewrote a released changelog section"
edit CHANGELOG.md 's/^- Speed caps by gear \((\d+), (\d+) and \d+ m\/s/- Speed caps by gear ($1, $2 and 777 m\/s/m'
check "a stale Unreleased figure above a released section" 1 "CHANGELOG.md:$(grep -n -m1 -w 777 "$docs/CHANGELOG.md" | cut -d: -f1): 777 [a-z/]* where" -- "$figures" "$docs" "$sim"
check "--update of the Unreleased figure" 0 "" -- "$figures" --update "$docs" "$sim"
cmp -s "$docs/CHANGELOG.md" "$work/with_release" || fail "--update did not give only the Unreleased figure back"

# Just after a release the Unreleased section is empty, and that is no fault.
fresh
perl -0pi -e 's/^## \[Unreleased\]\n/## [Unreleased]\n\n## [1.0.0] - 2026-12-01\n/m; s/(Speed caps by gear \(\d+, \d+ and )\d+/${1}777/' "$docs/CHANGELOG.md"
cp "$docs/CHANGELOG.md" "$work/released"
check "everything released" 0 "" -- "$figures" --update "$docs" "$sim"
cmp -s "$docs/CHANGELOG.md" "$work/released" || fail "--update rewrote the released changelog"

# A reworded phrase is not silently passed over, in a file or in the help.
fresh
edit docs/simulator.md "s/second's stall floor is/second's floor is/"
check "reworded" 1 "docs/simulator.md: no 'second's stall floor is" -- "$figures" "$docs" "$sim"
fresh
stale_help 's/a gear selection waits/a selection waits/'
check "reworded help" 1 "korvane-sim help run: no 'a gear selection waits" -- "$figures" "$docs" "$sim"

check "no arguments" 2 "too few arguments" -- "$figures"
check "no simulator" 2 "too few arguments: the source folder and the built korvane-sim" -- "$figures" "$docs"
check "unknown option" 2 "unknown option '--fix'" -- "$figures" --fix "$docs" "$sim"
check "missing folder" 1 "cannot read $work/none/README.md" -- "$figures" "$work/none" "$sim"
check "a simulator that does not run" 1 "cannot run '$work/nosuch help run'" -- "$figures" "$docs" "$work/nosuch"

finish "docs' figures check"
