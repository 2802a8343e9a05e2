#!/usr/bin/env bash
# Runs a cross-built Windows program under Wine on a virtual display (Xvfb), in the GUI tests'
# prefix of the build folder: for tests that need real windows.
#   bash scripts/wine-gui-run.sh BUILD PROGRAM [ARGUMENTS...]
set -euo pipefail
build=$(cd "$1" && pwd)
shift
source "$(dirname "$0")/wine-session.sh"
trap wine_session_stop EXIT
wine_session_start "$build"
status=0
wine "$@" || status=$?
exit $status
