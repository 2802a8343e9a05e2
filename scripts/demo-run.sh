#!/usr/bin/env bash
# Runs an offline update end to end with the binaries of the given build folder: builds a demo
# game (its data pack "Patch.dat" with a few thousand entries, "Server.Ini", "Update.Ini" and some
# root files) and the next version's game tree, makes the update package from the two as a
# publisher does (`packtool package OLD NEW --check`), runs mendwell in the package's folder and
# shows what changed. KEEP_DEMO=1 keeps the demo folder.
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
packtool="$build/packtool"
mendwell="$build/mendwell"
demo=$(mktemp -d /tmp/mendwell-demo-XXXXXX)
if [ -n "${KEEP_DEMO:-}" ]; then
  echo "demo folder: $demo"
else
  trap 'rm -rf "$demo"' EXIT
fi

game="$demo/OrvaneOnline"
tool="$game/OfflineUpdate"
old=124
new=125

echo "== the installed game (version $old)"
mkdir -p "$game/bin" "$tool" "$demo/data"
printf '[Environment]\r\nUpdate Version=%d\r\nUpdate RootVer=120\r\nUpdate ToolVer=118\r\nUpdate AppeVer=121\r\n' $old \
  >"$game/Server.Ini"
printf '[Config]\r\nUpdateApp=AutoUpdate.exe\r\n' >"$game/Update.Ini"
printf 'Welcome to Orvane Online, version %d.\r\n' $old >"$game/Readme.txt"
printf 'server=old.example\r\n' >"$game/bin/Launcher.cfg"
# The data pack: 40 folders of 75 small files, and some bigger ones.
for d in $(seq -w 1 40); do
  mkdir -p "$demo/data/data/map$d"
  for f in $(seq -w 1 75); do
    printf 'map %s tile %s\r\n' "$d" "$f" >"$demo/data/data/map$d/tile$f.txt"
  done
done
mkdir -p "$demo/data/data/ui"
head -c 300000 /usr/bin/bash >"$demo/data/data/ui/skin.bin"
"$packtool" create "$game/Patch.dat" --codec zlib --magic DATAPACK "$demo/data" >/dev/null
"$packtool" list "$game/Patch.dat" | tail -n 1

echo "== the next version's game tree ($new)"
next="$demo/next/OrvaneOnline"
mkdir -p "$demo/next"
cp -r "$game" "$next"
rm -rf "$next/OfflineUpdate"
# Root files: a replaced one, one in a sub-folder, and a new "Run.dad", whose installation raises
# "Update AppeVer" as the others raise "Update RootVer".
printf '[Environment]\r\nUpdate Version=%d\r\nUpdate RootVer=%d\r\nUpdate ToolVer=118\r\nUpdate AppeVer=%d\r\n' \
  $new $new $new >"$next/Server.Ini"
printf 'Welcome to Orvane Online, version %d.\r\n' $new >"$next/Readme.txt"
printf 'server=new.example\r\n' >"$next/bin/Launcher.cfg"
printf 'run data %d\r\n' $new >"$next/Run.dad"
# Data-pack entries: replaced tiles and a new sound.
cp -r "$demo/data" "$demo/next-data"
for f in 03 07 42; do
  printf 'map 07 tile %s, revised for %d\r\n' "$f" $new >"$demo/next-data/data/map07/tile$f.txt"
done
mkdir -p "$demo/next-data/data/sound"
head -c 70000 /usr/bin/ls >"$demo/next-data/data/sound/new.wav"
"$packtool" create "$next/Patch.dat" --codec zlib --magic DATAPACK "$demo/next-data" >/dev/null
"$packtool" list "$next/Patch.dat" | tail -n 1

echo "== the update package ($old to $new): packtool package OLD NEW --check, as a publisher makes it"
# packtool compares the two trees, writes the package's three files into the tool folder, and with
# --check applies it to a copy of the old game with the update job and compares the result with
# the new tree.
"$packtool" package "$game" "$next" -o "$tool" --check
cp "$mendwell" "$tool/mendwell"
ls -l "$tool"

echo "== mendwell, started in the package's folder"
status=0
(cd "$tool" && ./mendwell) || status=$?
echo "exit status: $status"
# The tool's folder empties itself once the program has ended.
for _ in $(seq 1 50); do
  [ -z "$(ls -A "$tool")" ] && break
  sleep 0.1
done
echo "== what changed"
echo "-- Server.Ini"
tr -d '\r' <"$game/Server.Ini"
echo "-- Readme.txt, bin/Launcher.cfg and the new Run.dad"
tr -d '\r' <"$game/Readme.txt"
tr -d '\r' <"$game/bin/Launcher.cfg"
tr -d '\r' <"$game/Run.dad"
echo "-- Patch.dat"
"$packtool" list "$game/Patch.dat" | tail -n 1
"$packtool" verify "$game/Patch.dat"
"$packtool" extract "$game/Patch.dat" 'data\map07\tile07.txt' 'data\map07\tile08.txt' -o "$demo/out" >/dev/null
tr -d '\r' <"$demo/out/data/map07/tile07.txt"
tr -d '\r' <"$demo/out/data/map07/tile08.txt"
echo "-- the tool's folder afterwards: $(ls -A "$tool" | wc -l) files"
exit "$status"
