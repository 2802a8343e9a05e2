#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/*_fuzz.cc, with clang in build/fuzz) and runs each for a
# bounded time on a temporary copy of its seed corpus, fuzz/corpus/<name without _fuzz>, so the
# seeds in the tree stay as they are. For each target it prints the inputs run, the inputs per
# second and the size of the corpus at the end.
#
# An input that crashes a target, leaks, times out or runs out of memory is copied into the
# target's seed corpus, where every later run tries it first; the target's report is printed
# without libFuzzer's routine status lines ("#123 NEW ..."), and once the whole list has run the
# script fails.
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
#     SECONDS  per target (default 30)
#     TARGET   ini_fuzz or ini, say (default: every target)
#   JOBS  parallel build jobs (default 2)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${JOBS:-2}
seconds=30
if [ $# -gt 0 ] && [[ $1 =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
# libFuzzer takes 0 as no limit at all.
if [ "$seconds" -le 0 ]; then
  echo "fuzz: the seconds per target must be more than 0" >&2
  exit 2
fi
# One input that runs this long counts as a hang.
timeout_seconds=25

targets=()
if [ $# -eq 0 ]; then
  for src in fuzz/*_fuzz.cc; do targets+=("$(basename "$src" .cc)"); done
else
  for target in "$@"; do
    name=${target%_fuzz}_fuzz
    if [ ! -f "fuzz/$name.cc" ]; then
      echo "fuzz: no target $target (fuzz/$name.cc)" >&2
      exit 2
    fi
    targets+=("$name")
  done
fi

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMW_FUZZ=ON -DMW_TESTS=OFF -DMW_BENCH=OFF >/dev/null
ninja -C build/fuzz -j"$jobs" "${targets[@]}" >/dev/null

# The value of one of libFuzzer's final statistics ("stat::NAME: VALUE") in a log.
final_stat() { sed -n "s/^stat::$1: *//p" "$2" | tail -n 1; }

failed=()
for name in "${targets[@]}"; do
  seeds="fuzz/corpus/${name%_fuzz}"
  work=$(mktemp -d)
  mkdir "$work/corpus" "$work/found" "$work/run"
  [ -d "$seeds" ] && cp -r "$seeds/." "$work/corpus/"
  seed_count=$(find "$work/corpus" -type f | wc -l)
  log="$work/log"
  # Run in a folder of its own, so that whatever a target leaves in its current directory does
  # not join the corpus.
  status=0
  start=$(date +%s.%N)
  (cd "$work/run" && "$root/build/fuzz/$name" -max_total_time="$seconds" \
    -timeout="$timeout_seconds" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/found/" "$work/corpus") >"$log" 2>&1 || status=$?

  elapsed=$(echo "$start $(date +%s.%N)" | awk '{ printf "%.1f", $2 - $1 }')
  runs=$(final_stat number_of_executed_units "$log")
  rate=$(final_stat average_exec_per_sec "$log")
  # libFuzzer counts whole seconds only: a run cut short in its first one shows 0 per second.
  if [ "${rate:-0}" -eq 0 ] && [ -n "$runs" ]; then
    rate=$(echo "$runs $elapsed" | awk '{ printf "%d", ($2 > 0 ? $1 / $2 : 0) }')
  fi
  corpus_count=$(find "$work/corpus" -type f | wc -l)
  corpus_bytes=$(find "$work/corpus" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
  echo "-- $name: ${runs:-?} inputs in $elapsed s, ${rate:-?}/s;" \
    "corpus $seed_count -> $corpus_count inputs, $corpus_bytes bytes"

  found=()
  for input in "$work"/found/{crash,leak,timeout,oom}-*; do
    [ -f "$input" ] && found+=("$input")
  done
  if [ "$status" -ne 0 ] || [ ${#found[@]} -gt 0 ]; then
    # The report whole, but for the status lines, which can run to thousands.
    grep -v '^#[0-9]' "$log" >&2 || true
    mkdir -p "$seeds"
    for input in "${found[@]}"; do
      cp "$input" "$seeds/"
      echo "fuzz: $name: kept $seeds/$(basename "$input") as a seed" >&2
    done
    echo "fuzz: $name failed (exit status $status)" >&2
    failed+=("$name")
  fi
  rm -rf "$work"
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
