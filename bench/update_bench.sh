#!/usr/bin/env bash
# Whole-process benchmark of the update job: a package with a 64 MiB update pack (just under: a
# package member must stay below 64 MiB, so its entries hold 63 MiB) applied to a game
# whose "Patch.dat" is 1 GiB (store codec, 20,000 entries; the update replaces 5 % and adds 1 %).
# In the same run, alternately, $ROUNDS times each (default 2; the best run of each counts):
#   - copy: `dd if=Patch.dat of=copy bs=1M conv=fsync` (read and write the pack once, durably);
#   - merge: merge_driver on the pack and the bare update pack (the merge alone);
#   - update: update_driver in the tool's folder (version check, unpacking the 64 MiB member,
#     merge, version write-back, clean-up; no user interface, no fixed sleeps);
#   - checked: the same update from a package that brings a manifest of the update pack's
#     entries, which the update reads back from the new "Patch.dat" and hashes before it commits
#     (its limit: 1.25 times the update without one);
# and the peak resident memory of the update with /usr/bin/time -v, whose limit is twice the
# update pack plus 64 MiB. The big files are deleted afterwards.
#
# Usage: [ROUNDS=n] [UPDATE_BENCH_BUILD=folder] bench/update_bench.sh [Patch.dat MiB]
#        bench/update_bench.sh --in-place [MiB...]   (the merge in place: update_in_place_bench.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ "${1:-}" = --in-place ]; then
  shift
  exec bash "$here/update_in_place_bench.sh" "$@"
fi
root=$(cd "$here/.." && pwd)
build=${UPDATE_BENCH_BUILD:-$root/build-update-bench}
data="$here/data/update"
target_mib=${1:-1024}
entries=20000
update_mib=63
rounds=${ROUNDS:-2}

if [ ! -x /usr/bin/time ]; then
  echo "update_bench: installing the 'time' package" >&2
  apt-get install -y --no-install-recommends time >/dev/null
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMW_TESTS=OFF -DMW_BENCH=OFF >/dev/null
ninja -C "$build" -j2 make_merge_data merge_driver make_update_package update_driver >/dev/null

rm -rf "$data"
mkdir -p "$data/game/Tool" "$data/package" "$data/package-manifest"
trap 'rm -rf "$data"' EXIT

"$build/make_merge_data" "$data/target.dat" "$data/update.dat" "$target_mib" "$entries" "$update_mib"
"$build/make_update_package" ../update.dat "$data/package" 125
"$build/make_update_package" ../update.dat "$data/package-manifest" 125 --manifest
update_bytes=$(stat -c %s "$data/update.dat")
printf '[Environment]\r\nUpdate Version=124\r\nUpdate RootVer=1\r\nUpdate ToolVer=1\r\nUpdate AppeVer=1\r\n' \
  > "$data/game/Server.Ini"
printf '[Config]\r\nUpdateApp=Updater.exe\r\n' > "$data/game/Update.Ini"

. "$here/timing.sh"

copy_best=999999
merge_best=999999
update_best=999999
checked_best=999999
merge_peak=0
update_peak=0
for ((round = 1; round <= rounds; round++)); do
  copy_and_merge_round "$build/merge_driver" "$data/target.dat" "$data/work.dat" "$data/update.dat" \
    "$data/time.txt"
  copy_best=$(best "$copy_best" "$copy_s")
  merge_best=$(best "$merge_best" "$merge_s")
  [ "$merge_kib" -gt "$merge_peak" ] && merge_peak=$merge_kib

  for package in package package-manifest; do
    cp "$data/target.dat" "$data/game/Patch.dat"
    printf '[Environment]\r\nUpdate Version=124\r\nUpdate RootVer=1\r\nUpdate ToolVer=1\r\nUpdate AppeVer=1\r\n' \
      > "$data/game/Server.Ini"
    cp "$data/$package/"* "$data/game/Tool/"
    sync
    t0=$(now)
    /usr/bin/time -v -o "$data/time.txt" "$build/update_driver" "$data/game/Tool" >/dev/null
    t1=$(now)
    if [ "$package" = package ]; then
      update_best=$(best "$update_best" "$(seconds "$t0" "$t1")")
    else
      checked_best=$(best "$checked_best" "$(seconds "$t0" "$t1")")
    fi
    kib=$(peak "$data/time.txt")
    [ "$kib" -gt "$update_peak" ] && update_peak=$kib
    if [ -n "$(ls -A "$data/game/Tool")" ]; then
      echo "update_bench: the update left files in the tool's folder" >&2
      exit 1
    fi
    if ! grep -q 'Update Version=125' "$data/game/Server.Ini"; then
      echo "update_bench: the update from $package did not succeed" >&2
      exit 1
    fi
  done
done

limit_mib=$(( (2 * update_bytes >> 20) + 64 ))
checked_ratio=$(awk -v k="$checked_best" -v u="$update_best" 'BEGIN { print k / u }')
printf '%-12s %8s %8s %10s %10s %10s %10s\n' Patch.dat copy_s merge_s update_s ratio checked_s \
  vs_update
printf '%-12s %8.2f %8.2f %10.2f %10.2f %10.2f %10.2f\n' "${target_mib}MiB" "$copy_best" \
  "$merge_best" "$update_best" "$(awk -v u="$update_best" -v c="$copy_best" 'BEGIN { print u / c }')" \
  "$checked_best" "$checked_ratio"
printf 'peak RSS: update %d MiB, merge alone %d MiB, limit %d MiB\n' \
  $((update_peak / 1024)) $((merge_peak / 1024)) "$limit_mib"
if [ $((update_peak / 1024)) -gt "$limit_mib" ]; then
  echo "update_bench: peak memory above the limit" >&2
  exit 1
fi
if awk -v r="$checked_ratio" 'BEGIN { exit !(r > 1.25) }'; then
  echo "update_bench: the manifest check makes the update more than 1.25 times slower" >&2
  exit 1
fi
