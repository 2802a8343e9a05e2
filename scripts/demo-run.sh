#!/usr/bin/env bash
# Runs an offline update end to end with the binaries of the given build folder: builds a demo
# game (its data pack "Patch.dat" with a few thousand entries, "Server.Ini", "Update.Ini" and some
# root files), builds the update package for the next version with packtool, runs mendwell in the
# package's folder and shows what changed. KEEP_DEMO=1 keeps the demo folder.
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
nnnn=$(printf '%04d' $new)
crlf() { sed 's/$/\r/'; }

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

echo "== the update package ($old to $new)"
package="$demo/package"
mkdir -p "$package" "$demo/root/bin" "$demo/patch/data/map07" "$demo/patch/data/sound"
# Root files: a replaced one, one in a sub-folder, and "Run.dad", which raises "Update AppeVer".
printf 'Welcome to Orvane Online, version %d.\r\n' $new >"$demo/root/Readme.txt"
printf 'server=new.example\r\n' >"$demo/root/bin/Launcher.cfg"
printf 'run data %d\r\n' $new >"$demo/root/Run.dad"
printf '%s\n' 'Readme.txt' 'bin\Launcher.cfg' 'Run.dad' | crlf >"$package/Root_$nnnn.pls"
"$packtool" create "$package/Root_$nnnn.dat" --codec zlib --names "$package/Root_$nnnn.pls" --root "$demo/root" >/dev/null
# Data-pack entries: replaced tiles and a new sound.
for f in 03 07 42; do printf 'map 07 tile %s, revised for %d\r\n' "$f" $new >"$demo/patch/data/map07/tile$f.txt"; done
head -c 70000 /usr/bin/ls >"$demo/patch/data/sound/new.wav"
(cd "$demo/patch" && find . -type f | sed 's|^\./||; s|/|\\|g' | sort | crlf) >"$package/Patch_$nnnn.pls"
"$packtool" create "$package/Patch_$nnnn.dat" --codec zlib --magic UpdatePK "$demo/patch" >/dev/null
# The package itself, its version file and its member list.
mup=$(printf 'ManualUpdate_%04d_to_%04d.mup' $old $new)
"$packtool" create "$tool/$mup" --codec zlib --magic UpdatePK "$package" >/dev/null
printf '%d' $new >"$tool/ManualUpateVer.txt"
printf '%s\n' "Root_$nnnn.pls" "Root_$nnnn.dat" "Patch_$nnnn.pls" "Patch_$nnnn.dat" | crlf >"$tool/ManualUpdateFileList.txt"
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
