#!/usr/bin/env bash
# Runs a cross-built Windows program under Wine in the tests' prefix (scripts/wine-prefix.sh makes
# it): ctest's emulator for the Windows build. MW_WINE_PREFIX overrides the prefix's place.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export WINEPREFIX=${MW_WINE_PREFIX:-$here/../build/windows/wineprefix}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
[ -f "$WINEPREFIX/.mendwell-ready" ] || bash "$here/wine-prefix.sh" "$WINEPREFIX" >&2
exec "$(command -v wine64 || command -v wine)" "$@"
