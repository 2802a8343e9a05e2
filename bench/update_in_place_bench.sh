#!/usr/bin/env bash
# Whole-process benchmark of the update's merge in place (run by `bench/update_bench.sh --in-place`):
# a package with a 4 MiB update pack applied to games whose "Patch.dat" is 256 MiB, 1 GiB and
# 1.9 GiB (store codec, 20,000 entries; the update replaces 5 % of them and adds 1 %). For each size, in the
# same run, $ROUNDS times each (default 2; the best run counts):
#   - dd: `dd if=update.dat of=copy bs=1M conv=fsync`, a durable write of the update pack's bytes;
#   - in place: update_driver with "MergeInPlace=1" in the game's "Update.Ini";
#   - full (at 1 GiB only): the same update with the full rewrite, the default;
# and, sampled every 20 ms during each in-place update, the disk space it takes beyond the game
# before it. Limits: in place at most 10 times dd at every size, at most a tenth of the full
# rewrite at 1 GiB, and extra space below the update pack's size plus 16 MiB.
#
# Usage: [ROUNDS=n] [UPDATE_BENCH_BUILD=folder] bench/update_in_place_bench.sh [MiB...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
build=${UPDATE_BENCH_BUILD:-$root/build-update-bench}
data="$here/data/in-place"
rounds=${ROUNDS:-2}
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(256 1024 1900)
update_mib=4

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMW_TESTS=OFF -DMW_BENCH=OFF >/dev/null
ninja -C "$build" -j2 make_merge_data make_update_package update_driver >/dev/null

rm -rf "$data"
mkdir -p "$data"
sampler=
trap '[ -z "$sampler" ] || kill "$sampler" 2>/dev/null; rm -rf "$data"' EXIT
. "$here/timing.sh"

free_bytes() { df -B1 --output=avail "$data" | tail -1 | tr -d ' '; }

# Runs one update of the package into a fresh copy of the target; `inplace` 1 or 0. Sets run_s and,
# for a run in place, extra_mib (the most the disk lost while it ran, beyond the game's copy).
run_update() {
  local inplace=$1 t0 t1 before
  rm -rf "$data/game"
  mkdir -p "$data/game/Tool"
  cp "$data/target.dat" "$data/game/Patch.dat"
  printf '[Environment]\r\nUpdate Version=124\r\nUpdate RootVer=1\r\nUpdate ToolVer=1\r\nUpdate AppeVer=1\r\n' \
    > "$data/game/Server.Ini"
  if [ "$inplace" = 1 ]; then
    printf '[Config]\r\nUpdateApp=Updater.exe\r\nMergeInPlace=1\r\n' > "$data/game/Update.Ini"
  else
    printf '[Config]\r\nUpdateApp=Updater.exe\r\n' > "$data/game/Update.Ini"
  fi
  cp "$data/package/"* "$data/game/Tool/"
  sync
  before=$(free_bytes)
  : > "$data/samples"
  (while :; do free_bytes >> "$data/samples"; sleep 0.02; done) &
  sampler=$!
  t0=$(now)
  "$build/update_driver" "$data/game/Tool" >/dev/null
  t1=$(now)
  kill "$sampler" 2>/dev/null
  wait "$sampler" 2>/dev/null || true
  sampler=
  run_s=$(seconds "$t0" "$t1")
  extra_mib=$(awk -v b="$before" 'NR == 1 || $1 < m { m = $1 } END { printf "%.1f", (b - m) / 1048576 }' \
    "$data/samples")
  if ! grep -q 'Update Version=125' "$data/game/Server.Ini"; then
    echo "update_in_place_bench: the update did not succeed" >&2
    exit 1
  fi
}

failed=0
printf '%-10s %8s %10s %8s %10s %10s %12s %10s\n' Patch.dat dd_s in_place_s vs_dd full_s \
  vs_full extra_MiB limit_MiB
for mib in "${sizes[@]}"; do
  entries=20000
  "$build/make_merge_data" "$data/target.dat" "$data/update.dat" "$mib" "$entries" "$update_mib"
  rm -rf "$data/package"
  mkdir -p "$data/package"
  "$build/make_update_package" ../update.dat "$data/package" 125 >/dev/null
  update_bytes=$(stat -c %s "$data/update.dat")
  limit=$(awk -v u="$update_bytes" 'BEGIN { printf "%.1f", u / 1048576 + 16 }')
  dd_best=999999
  in_place_best=999999
  full_best=
  extra_most=0
  for ((round = 1; round <= rounds; round++)); do
    sync
    t0=$(now)
    dd if="$data/update.dat" of="$data/update.copy" bs=1M conv=fsync status=none
    t1=$(now)
    rm -f "$data/update.copy"
    dd_best=$(best "$dd_best" "$(seconds "$t0" "$t1")")
    run_update 1
    in_place_best=$(best "$in_place_best" "$run_s")
    extra_most=$(awk -v a="$extra_most" -v b="$extra_mib" 'BEGIN { print (b > a ? b : a) }')
    if [ "$mib" = 1024 ]; then
      run_update 0
      full_best=$(best "${full_best:-999999}" "$run_s")
    fi
  done
  vs_dd=$(awk -v a="$in_place_best" -v b="$dd_best" 'BEGIN { printf "%.2f", a / b }')
  vs_full=-
  [ -z "$full_best" ] || vs_full=$(awk -v a="$in_place_best" -v b="$full_best" 'BEGIN { printf "%.3f", a / b }')
  printf '%-10s %8.3f %10.3f %8s %10s %10s %12s %10s\n' "${mib}MiB" "$dd_best" "$in_place_best" \
    "$vs_dd" "${full_best:--}" "$vs_full" "$extra_most" "$limit"
  if awk -v r="$vs_dd" 'BEGIN { exit !(r > 10) }'; then
    echo "update_in_place_bench: in place takes more than 10 times dd at ${mib} MiB" >&2
    failed=1
  fi
  if [ "$vs_full" != - ] && awk -v r="$vs_full" 'BEGIN { exit !(r > 0.1) }'; then
    echo "update_in_place_bench: in place takes more than a tenth of the full rewrite" >&2
    failed=1
  fi
  if awk -v e="$extra_most" -v l="$limit" 'BEGIN { exit !(e >= l) }'; then
    echo "update_in_place_bench: in place took ${extra_most} MiB of extra space at ${mib} MiB" >&2
    failed=1
  fi
  rm -rf "$data/game" "$data/target.dat" "$data/update.dat"
done
exit "$failed"
