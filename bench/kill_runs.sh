#!/usr/bin/env bash
# Kill tests of the real tool, on demand: the end-to-end cases that start `mendwell` on a game,
# kill it with SIGKILL at a random moment of its installation, start it again and check that
# the game root is byte for byte the old tree or the new one, and, through a chain of three
# packages in folders of their own, always one of the four version trees and at last the newest -
# here with many runs (default 100, four side by side; each takes some seconds, most of them the
# tool's fixed pauses; a run of the chain, killed up to four times, a minute at most).
#
# Usage: [KILL_RUNS_BUILD=folder] bench/kill_runs.sh [runs] [single|chain]   (default: both)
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

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMW_BENCH=OFF >/dev/null
ninja -C "$build" -j2 app_tests mendwell >/dev/null
MW_KILL_RUNS=$runs "$build/tests/app_tests" --gtest_filter="$filter"
