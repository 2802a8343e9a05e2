#!/usr/bin/env bash
# Cross-builds the Windows programs (Mendwell.exe, packtool.exe, the test programs and the
# benchmarks' helper programs) into build/windows, after the static libraries they link
# (build-windows-deps.sh). Further arguments go to ninja (targets, say).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-2}
bash scripts/build-windows-deps.sh
cmake -S . -B build/windows -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.toolchain.cmake -DMW_BENCH=OFF >/dev/null
ninja -C build/windows -j"$jobs" "$@"
