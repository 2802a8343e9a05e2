#!/usr/bin/env bash
# Whole-process benchmark of the pack merger against a plain copy of the target.
#
# For each target size (MiB) given (default: 256 1024) it builds, under bench/data/merge/, a
# store-codec target of 20,000 entries and a 64 MiB update that replaces 5 % and adds 1 % of
# them, then measures in the same run:
#   - the wall time of `dd if=target of=copy bs=1M conv=fsync` (the floor: read and write the
#     target once, durably), and of merge_driver (read phase, new pack beside the target,
#     flush, rename); alternately, $ROUNDS times each (default 3), the best run of each counts;
#   - the merge's peak resident memory with /usr/bin/time -v.
# Targets: merge time <= 1.3 x the copy; peak RSS <= 2 x the update + 64 MiB.
# The big files are deleted afterwards.
#
# Usage: [ROUNDS=n] [MERGE_BENCH_BUILD=folder] bench/merge_bench.sh [target MiB ...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
build=${MERGE_BENCH_BUILD:-$root/build-merge-bench}
data="$here/data/merge"
entries=20000
update_mib=64
rounds=${ROUNDS:-3}
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(256 1024)

if [ ! -x /usr/bin/time ]; then
  echo "merge_bench: installing the 'time' package" >&2
  apt-get install -y --no-install-recommends time >/dev/null
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMW_TESTS=OFF -DMW_BENCH=OFF >/dev/null
ninja -C "$build" -j2 make_merge_data merge_driver >/dev/null

mkdir -p "$data"
trap 'rm -rf "$data"' EXIT

. "$here/timing.sh"

printf '%-10s %10s %10s %8s %12s %12s\n' target copy_s merge_s ratio peak_MiB limit_MiB
for mib in "${sizes[@]}"; do
  "$build/make_merge_data" "$data/target.dat" "$data/update.dat" "$mib" "$entries" "$update_mib"
  update_bytes=$(stat -c %s "$data/update.dat")
  copy_best=999999
  merge_best=999999
  peak_kib=0
  for ((round = 1; round <= rounds; round++)); do
    copy_and_merge_round "$build/merge_driver" "$data/target.dat" "$data/work.dat" "$data/update.dat" \
      "$data/time.txt"
    copy_best=$(best "$copy_best" "$copy_s")
    merge_best=$(best "$merge_best" "$merge_s")
    [ "$merge_kib" -gt "$peak_kib" ] && peak_kib=$merge_kib
  done
  limit_mib=$(( (2 * update_bytes >> 20) + 64 ))
  ratio=$(awk -v m="$merge_best" -v c="$copy_best" 'BEGIN { print m / c }')
  printf '%-10s %10.2f %10.2f %8.2f %12d %12d\n' "${mib}MiB" "$copy_best" "$merge_best" "$ratio" \
    $((peak_kib / 1024)) "$limit_mib"
  rm -f "$data/target.dat" "$data/update.dat"
done
