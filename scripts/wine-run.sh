#!/usr/bin/env bash
# Runs a cross-built Windows program under Wine in the tests' prefix (scripts/wine-prefix.sh makes
# it): ctest's emulator for the Windows build. MW_WINE_PREFIX overrides the prefix's place; a
# WINEDEBUG of the caller's is kept.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
debug=${WINEDEBUG:--all}
wine_env "${MW_WINE_PREFIX:-$MW_WINE_DEFAULT_PREFIX}"
export WINEDEBUG=$debug
[ -f "$WINEPREFIX/.mendwell-ready" ] || wine_prefix_make >&2
exec "$MW_WINE" "$@"
