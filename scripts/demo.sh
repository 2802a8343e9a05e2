#!/usr/bin/env bash
# Builds everything and runs the main job end to end on a ready-made demo game folder: a game
# root with its data pack "Patch.dat", and an update pack merged into it with packtool.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/demo -G Ninja -DCMAKE_BUILD_TYPE=Release -DMW_TESTS=OFF -DMW_BENCH=OFF >/dev/null
ninja -C build/demo -j"${JOBS:-2}"
bash scripts/demo-run.sh build/demo
