#!/usr/bin/env bash
# Takes a picture of the terminal frontend as a player sees it: mendwell in an xterm on a virtual
# display, applying a small package, at its end (the status line, the full bar and the result box
# waiting for Enter). PNG file BUILD/screenshots/terminal.png; with --docs also copied to
# docs/mendwell-terminal.png, the README's picture. Needs a native build (packtool, mendwell) and
# xterm, Xvfb, xdotool and ImageMagick.
#   bash scripts/terminal-screenshot.sh [--docs] [BUILD]     (default build/gcc)
set -euo pipefail
cd "$(dirname "$0")/.."
docs=0
if [ "${1:-}" = --docs ]; then
  docs=1
  shift
fi
build=$(cd "${1:-build/gcc}" && pwd)
mendwell=$(find "$build" -name mendwell -type f -perm -u+x | head -n 1)
export PACKTOOL
PACKTOOL=$(find "$build" -name packtool -type f -perm -u+x | head -n 1)
[ -n "$mendwell" ] && [ -n "$PACKTOOL" ] || { echo "no mendwell or packtool in $build" >&2; exit 1; }
source scripts/wine-session.sh
out=$build/screenshots
work=$(mktemp -d "$build/terminal-shot-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
make_game "$work" 124 125
cp "$mendwell" "$work/game/OfflineUpdate/"

# Runs in the virtual display: starts the xterm, waits for the new version in Server.Ini and for
# the result box after it, shoots the window and ends the xterm.
shoot() {
  local work=$1 picture=$2 xterm id
  xterm -u8 -fa 'DejaVu Sans Mono' -fs 12 -geometry 64x10 -bg white -fg black -title mendwell \
    -e bash -c 'cd "$1" && ./mendwell; sleep 60' shot "$work/game/OfflineUpdate" &
  xterm=$!
  for _ in $(seq 1 150); do
    grep -q 'Update Version=125' "$work/game/Server.Ini" && break
    sleep 0.2
  done
  sleep 2
  id=$(xdotool search --name '^mendwell$' | head -n 1)
  import -window "$id" "$picture"
  convert "$picture" -bordercolor "#999999" -border 1 "$picture"
  kill "$xterm"
}
# xvfb-run is a POSIX shell script, which drops exported functions: the body goes as text.
LC_ALL=${LC_ALL:-en_US.UTF-8} xvfb-run -a -s "-screen 0 1024x768x24" \
  bash -c "$(declare -f shoot)"'; shoot "$@"' shot "$work" "$out/terminal.png"
[ -s "$out/terminal.png" ] || { echo "no terminal.png" >&2; exit 1; }
echo "$out/terminal.png"
if [ "$docs" = 1 ]; then
  cp "$out/terminal.png" docs/mendwell-terminal.png
  echo "docs/mendwell-terminal.png"
fi
