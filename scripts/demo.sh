#!/usr/bin/env bash
# Builds the tools and runs an offline update end to end on a demo game folder: the game, the
# update package that `packtool package OLD NEW --check` makes from it and the next version's tree,
# as a publisher does, and mendwell applying it (see scripts/demo-run.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/demo -G Ninja -DCMAKE_BUILD_TYPE=Release -DMW_TESTS=OFF -DMW_BENCH=OFF >/dev/null
echo "== building packtool and mendwell"
ninja -C build/demo -j"${JOBS:-2}" packtool mendwell | tail -n 1
bash scripts/demo-run.sh build/demo
