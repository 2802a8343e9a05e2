#!/usr/bin/env bash
# Runs the demo on a fresh game folder with the binaries of the given build folder:
# builds the game's data pack, builds an update pack that replaces and adds entries, merges it
# into the game's "Patch.dat", verifies the result and extracts an updated entry.
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
packtool="$build/packtool"
demo=$(mktemp -d /tmp/mendwell-demo-XXXXXX)
trap 'rm -rf "$demo"' EXIT

game="$demo/game"
mkdir -p "$game" "$demo/data/data/map" "$demo/data/data/ui" "$demo/update/data/map" "$demo/update/data/sound"
for i in $(seq 1 40); do
  printf 'map %d\r\n' "$i" >"$demo/data/data/map/m$i.txt"
  seq 1 $((i * 200)) >>"$demo/data/data/map/m$i.txt"
done
head -c 300000 /usr/bin/bash >"$demo/data/data/ui/skin.bin"
printf '[Environment]\r\nUpdate Version=124\r\n\r\n' >"$game/Server.Ini"
for i in 3 7; do printf 'map %d, revised\r\n' "$i" >"$demo/update/data/map/m$i.txt"; done
head -c 70000 /usr/bin/ls >"$demo/update/data/sound/new.wav"

echo "== the game's data pack"
"$packtool" create "$game/Patch.dat" --codec zlib --magic DATAPACK "$demo/data"
"$packtool" list "$game/Patch.dat" | tail -n 1
echo "== the update pack"
"$packtool" create "$demo/Patch_0125.dat" --codec zlib --magic UpdatePK "$demo/update"
(cd "$demo/update" && find . -type f | sed 's|^\./||; s|/|\\|g') >"$demo/names.txt"
"$packtool" list "$demo/Patch_0125.dat" --names "$demo/names.txt"
echo "== merge"
"$packtool" merge "$game/Patch.dat" "$demo/Patch_0125.dat"
"$packtool" list "$game/Patch.dat" | tail -n 1
"$packtool" verify "$game/Patch.dat"
echo "== an updated entry"
"$packtool" extract "$game/Patch.dat" 'data\map\m7.txt' -o "$demo/out"
cat "$demo/out/data/map/m7.txt"
