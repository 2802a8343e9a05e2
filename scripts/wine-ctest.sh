#!/usr/bin/env bash
# Runs ctest in a Windows build folder ($1; further arguments go to ctest) with one Wine server
# for the whole run. Wine's own background processes (its services, the desktop) are started
# first with no standard streams of ctest's: a test that started them would leave ctest waiting
# for their output pipes. Meant to run inside a virtual display (xvfb-run).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
folder=$1
shift
export WINEPREFIX=${MW_WINE_PREFIX:-$here/../build/windows/wineprefix}
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
bash "$here/wine-prefix.sh" "$WINEPREFIX" >&2
wine=$(command -v wine64 || command -v wine)
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
# GetDesktopWindow makes the desktop, which starts the services on the way.
"$wine" rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1 || true
cd "$folder"
ctest "$@"
