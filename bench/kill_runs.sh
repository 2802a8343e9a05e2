#!/usr/bin/env bash
# Kill tests of the real tool, on demand: the end-to-end cases that start `mendwell` on a game,
# kill it with SIGKILL at a random moment of its installation, start it again and check that
# the game root is byte for byte the old tree or the new one, and, through a chain of three
# packages in folders of their own, always one of the four version trees and at last the newest -
# here with many runs (default 100, four side by side; each takes some seconds, most of them the
# tool's fixed pauses; a run of the chain, killed up to four times, a minute at most).
# They run in each merge mode in turn: the full rewrite, then in place (the game's "Update.Ini"
# says MergeInPlace=1; the trees are then those of undisturbed runs in place).
#
# Usage: [KILL_RUNS_BUILD=folder] [KILL_RUNS_MODES="full in-place"] bench/kill_runs.sh [runs]
#        [single|chain]   (default: both)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
build=${KILL_RUNS_BUILD:-$root/build/gcc}
runs=${1:-100}
case ${2:-both} in
  single) filter='MendwellTest.KilledAndStartedAgainLeavesTheOldOrTheNewGame' ;;
  chain) filter='MendwellTest.KilledAndStartedAgainThroughAChainLeavesWholeVersions' ;;
  both) filter='MendwellTest.KilledAndStartedAgain*' ;;
  *)
    echo "kill_runs: single, chain or nothing, not $2" >&2
    exit 2
    ;;
esac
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
    --gtest_filter="$filter" || status=1
done
exit $status
