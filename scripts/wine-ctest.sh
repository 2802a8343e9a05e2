#!/usr/bin/env bash
# Runs ctest in a Windows build folder ($1; further arguments go to ctest) with one Wine server
# for the whole run. Wine's own background processes (its services, the desktop) are started
# first with no standard streams of ctest's: a test that started them would leave ctest waiting
# for their output pipes. Meant to run inside a virtual display (xvfb-run).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
folder=$1
shift
wine_env "${MW_WINE_PREFIX:-$MW_WINE_DEFAULT_PREFIX}"
wine_prefix_make >&2
wine_server_start
trap wine_server_stop EXIT
# GetDesktopWindow makes the desktop, which starts the services on the way.
"$MW_WINE" rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1 || true
cd "$folder"
ctest "$@"
