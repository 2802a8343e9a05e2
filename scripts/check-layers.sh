#!/usr/bin/env bash
# Keeps the layers calling only downward: platform < base < codec < pack < update < app.
# A source of one layer (src/<layer>, tests/<layer> and tests/support/<layer>) may include the
# headers of its own layer and of those below it, never those of a layer above it (nor their test
# helpers, "support/<layer>/..."). The build enforces the same by what each library links; this
# check names the line.
set -euo pipefail
cd "$(dirname "$0")/.."

layers=(platform base codec pack update app)
failed=0
for ((i = 0; i < ${#layers[@]}; i++)); do
  layer=${layers[$i]}
  above=("${layers[@]:$((i + 1))}")
  [ ${#above[@]} -gt 0 ] || continue
  higher=$(IFS='|'; echo "${above[*]}")
  pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*\"(support/)?(${higher})/"
  folders=()
  for folder in "src/$layer" "tests/$layer" "tests/support/$layer"; do
    [ -d "$folder" ] && folders+=("$folder")
  done
  [ ${#folders[@]} -gt 0 ] || continue
  if grep -rnE "$pattern" "${folders[@]}" --include='*.h' --include='*.cc'; then
    echo "layers: $layer includes a layer above it (listed above)" >&2
    failed=1
  fi
done
[ $failed -eq 0 ] && echo "layers: every include goes downward"
exit $failed
