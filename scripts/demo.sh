#!/usr/bin/env bash
# Builds the tools and runs an offline update end to end on a demo game folder: the game, its
# update package made with packtool, and mendwell applying it (see scripts/demo-run.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/demo -G Ninja -DCMAKE_BUILD_TYPE=Release -DMW_TESTS=OFF -DMW_BENCH=OFF >/dev/null
echo "== building packtool and mendwell"
ninja -C build/demo -j"${JOBS:-2}" packtool mendwell | tail -n 1
bash scripts/demo-run.sh build/demo
