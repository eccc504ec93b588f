#!/usr/bin/env bash
# Rewrites every committed expected output from the current build, then shows
# what changed: review it with git diff and commit what you meant. On an
# unchanged checkout it changes nothing. One step a line; a new kind of
# expected file is one more line.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset linux >/dev/null
cmake --build --preset linux
# The figures that the docs repeat from the gearbox's table (of the changelog
# only its Unreleased section; the help is only checked); the build again, so
# that the release zip holds the docs as they are now.
build/linux/bin/korvane-doc-figures --update . build/linux/bin/korvane-sim
cmake --build --preset linux
# The tests labelled "expected" write what they got over their expected file:
# the drive traces, the key file bindings (values.bindings and the shipped
# sample's too), the demo drive's summary, korvane-keys' explanation.
KORVANE_UPDATE_EXPECTED=1 ctest --preset linux -L expected
# The demo drive's picture, shown in the README (the test plot.demo_drive holds it).
build/linux/bin/korvane-sim run sim/demo/drive.scenario --dir sim/demo --plot docs/demo-drive.svg >/dev/null
# The fuzz targets' seed corpora, made from the key file and drive fixtures.
bash fuzz/make_seed_corpus.sh
# The loader checks' output, which only the Windows build gives, under Wine.
bash tests/windows/loader_outputs.sh build/linux/wine/prefix build/windows/check-bundle tests/windows
# Once more, so that the Windows check bundle holds the new expected files.
cmake --build --preset linux >/dev/null
git diff --stat
