#!/usr/bin/env bash
# Fails, naming each line, when a layer of the plugin includes a layer above
# it. From the bottom: config (the key file) includes only config;
# transmission includes config, itself and the host's GameHost interface;
# host, at the top, may include them all.
# usage: check_layering.sh SOURCE_DIR
set -euo pipefail
cd "$1/src" 2>/dev/null || { echo "no src/ folder in $1" >&2; exit 1; }

# LAYER and the extended regular expression its quoted includes must match.
allowed=(
  'config' '^config/'
  'transmission' '^(config|transmission)/|^host/game_host\.h$'
)
bad=0
for ((i = 0; i < ${#allowed[@]}; i += 2)); do
  layer=${allowed[i]} pattern=${allowed[i + 1]}
  [ -d "$layer" ] || { echo "no src/$layer folder" >&2; exit 1; }
  while IFS= read -r line; do
    file=${line%%:*} rest=${line#*:} number=${rest%%:*}
    included=$(sed -E 's/^[^"]*"([^"]*)".*/\1/' <<<"${rest#*:}")
    if ! grep -Eq "$pattern" <<<"$included"; then
      echo "src/$file:$number: the $layer layer includes $included from above it" >&2
      bad=1
    fi
  done < <(grep -rn --include='*.h' --include='*.cpp' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$layer" || true)
done
[ "$bad" -eq 0 ] || { echo "move the code down a layer or the include up: lower layers never include higher ones" >&2; exit 1; }
echo "src/config and src/transmission include nothing from above them"
