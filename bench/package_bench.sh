#!/usr/bin/env bash
# Whole-process benchmark of `packtool package`: two game trees of about 1 GiB each (a 768 MiB
# "Patch.dat" of 12,000 store-codec entries and 256 root files of 1 MiB in 16 sub-folders) that
# differ in 5 %: NEW replaces every 20th pack entry and adds 1 % more, and changes every 20th root
# file in its middle (same size, so its content has to be compared). Timed, the best of $ROUNDS
# (default 2) each, with warm caches:
#   - cat: `cat` of every file of both trees into /dev/null (reading both trees once);
#   - package: `packtool package OLD NEW` with the zlib (default) and the store codec;
# and the peak resident memory of packtool with /usr/bin/time -v. The trees are deleted afterwards.
#
# KEEP_DATA=1 keeps the trees in bench/data/package.
#
# Usage: [KEEP_DATA=1] [ROUNDS=n] [PACKAGE_BENCH_BUILD=folder] bench/package_bench.sh
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
build=${PACKAGE_BENCH_BUILD:-$root/build-package-bench}
data="$here/data/package"
rounds=${ROUNDS:-2}
source "$here/timing.sh"

if [ ! -x /usr/bin/time ]; then
  echo "package_bench: installing the 'time' package" >&2
  apt-get install -y --no-install-recommends time >/dev/null
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMW_TESTS=OFF -DMW_BENCH=OFF >/dev/null
ninja -C "$build" -j2 packtool make_merge_data >/dev/null

rm -rf "$data"
mkdir -p "$data/old" "$data/new"
[ -n "${KEEP_DATA:-}" ] || trap 'rm -rf "$data"' EXIT

"$build/make_merge_data" "$data/old/Patch.dat" "$data/update.dat" 768 12000 38
cp "$data/old/Patch.dat" "$data/new/Patch.dat"
"$build/packtool" merge "$data/new/Patch.dat" "$data/update.dat" >/dev/null
rm "$data/update.dat"
python3 - "$data" <<'PY'
import os, random, sys
data = sys.argv[1]
random.seed(7)
for i in range(256):
    rel = "art%02d/file%03d.bin" % (i % 16, i)
    body = random.randbytes(1 << 20)
    for tree in ("old", "new"):
        os.makedirs(os.path.join(data, tree, os.path.dirname(rel)), exist_ok=True)
        if tree == "new" and i % 20 == 0:
            body = body[: 1 << 19] + b"new" + body[(1 << 19) + 3 :]
        with open(os.path.join(data, tree, rel), "wb") as f:
            f.write(body)
PY
printf '[Environment]\r\nUpdate Version=124\r\nUpdate RootVer=1\r\nUpdate ToolVer=1\r\nUpdate AppeVer=1\r\n' \
  >"$data/old/Server.Ini"
printf '[Environment]\r\nUpdate Version=125\r\nUpdate RootVer=125\r\nUpdate ToolVer=1\r\nUpdate AppeVer=1\r\n' \
  >"$data/new/Server.Ini"
printf '[Config]\r\nUpdateApp=Updater.exe\r\n' | tee "$data/old/Update.Ini" >"$data/new/Update.Ini"
tree_mib=$(du -sb "$data/old" "$data/new" | awk '{s += $1} END {print int(s / 1048576)}')

cat_best=999999
zlib_best=999999
store_best=999999
for _ in $(seq 1 "$rounds"); do
  t0=$(now)
  find "$data/old" "$data/new" -type f -exec cat {} + >/dev/null
  t1=$(now)
  cat_best=$(best "$cat_best" "$(seconds "$t0" "$t1")")
  for codec in zlib store; do
    rm -rf "$data/out"
    t0=$(now)
    /usr/bin/time -v -o "$data/time.txt" "$build/packtool" package "$data/old" "$data/new" \
      --codec "$codec" -o "$data/out" >"$data/package.txt"
    t1=$(now)
    s=$(seconds "$t0" "$t1")
    if [ "$codec" = zlib ]; then zlib_best=$(best "$zlib_best" "$s"); else store_best=$(best "$store_best" "$s"); fi
    kib=$(peak "$data/time.txt")
  done
done
echo "both trees: $tree_mib MiB; $(cat "$data/package.txt")"
echo "package: $(du -b "$data/out"/*.mup | awk '{print int($1 / 1048576)}') MiB"
echo "cat of both trees: ${cat_best} s"
echo "packtool package, zlib: ${zlib_best} s; store: ${store_best} s; peak memory ${kib} KiB"
