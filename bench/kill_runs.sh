#!/usr/bin/env bash
# Kill test of the real tool, on demand: the end-to-end case that starts `mendwell` on a game,
# kills it with SIGKILL at a random moment of its installation, starts it again and checks that
# the game root is byte for byte the old tree or the new one - here with many runs (default 100,
# four side by side; each takes some seconds, most of them the tool's fixed pauses).
# It runs in each merge mode in turn: the full rewrite, then in place (the game's "Update.Ini"
# says MergeInPlace=1; the new tree is then that of one undisturbed run in place).
#
# Usage: [KILL_RUNS_BUILD=folder] [KILL_RUNS_MODES="full in-place"] bench/kill_runs.sh [runs]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
build=${KILL_RUNS_BUILD:-$root/build/gcc}
runs=${1:-100}
modes=${KILL_RUNS_MODES:-full in-place}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMW_BENCH=OFF >/dev/null
ninja -C "$build" -j2 app_tests mendwell >/dev/null
status=0
for mode in $modes; do
  case $mode in
    full) inPlace=0 ;;
    in-place) inPlace=1 ;;
    *)
      echo "unknown mode '$mode' (full, in-place)" >&2
      exit 2
      ;;
  esac
  echo "== $mode"
  MW_KILL_IN_PLACE=$inPlace MW_KILL_RUNS=$runs "$build/tests/app_tests" \
    --gtest_filter='MendwellTest.KilledAndStartedAgainLeavesTheOldOrTheNewGame' || status=1
done
exit $status
