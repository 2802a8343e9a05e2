#!/usr/bin/env bash
# Builds and runs every test: portability checks, the test suite with gcc, each fuzz target for a
# bounded time, and the test suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
# Installs its own Debian packages when run as root.
#   FUZZ_SECONDS  seconds per fuzz target (default 30; 0 skips fuzzing)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${JOBS:-2}
fuzz_seconds=${FUZZ_SECONDS:-30}

bash scripts/install-deps.sh

echo "== portability"
bash scripts/check-portability.sh

echo "== build and test (gcc)"
cmake -S . -B build/gcc -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMW_BENCH=ON >/dev/null
ninja -C build/gcc -j"$jobs"
(cd build/gcc && ctest --output-on-failure -j"$jobs") | tail -n 4

if [ "$fuzz_seconds" -gt 0 ]; then
  echo "== fuzz (${fuzz_seconds}s per target)"
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMW_FUZZ=ON -DMW_TESTS=OFF -DMW_BENCH=OFF >/dev/null
  ninja -C build/fuzz -j"$jobs"
  for src in fuzz/*_fuzz.cc; do
    name=$(basename "$src" .cc)
    corpus_name=${name%_fuzz}
    work=$(mktemp -d)
    [ -d "fuzz/corpus/$corpus_name" ] && cp -r "fuzz/corpus/$corpus_name/." "$work/"
    echo "-- $name"
    if ! (cd "$work" && "$root/build/fuzz/$name" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 \
        "$work" >"$work.log" 2>&1 && tail -n 1 "$work.log"); then
      tail -n 60 "$work.log" >&2
      echo "fuzz target $name failed" >&2
      exit 1
    fi
    rm -rf "$work" "$work.log"
  done
fi

echo "== build and test (clang, AddressSanitizer + UndefinedBehaviorSanitizer)"
CC=clang CXX=clang++ cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMW_SANITIZE=ON \
  -DMW_BENCH=OFF >/dev/null
ninja -C build/asan -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build/asan && ctest --output-on-failure -j"$jobs"
