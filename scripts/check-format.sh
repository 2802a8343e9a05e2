#!/usr/bin/env bash
# Checks that the C++ sources follow .clang-format: lists every file that clang-format would change
# (with the number of its lines that would change) and fails when there is one.
#   --fix   reformats those files in place instead
#   JOBS    files formatted in parallel (default 2)
set -euo pipefail
cd "$(dirname "$0")/.."

fix=0
case "${1:-}" in
  "") ;;
  --fix) fix=1 ;;
  *)
    echo "usage: scripts/check-format.sh [--fix]" >&2
    exit 2
    ;;
esac
if ! command -v clang-format >/dev/null 2>&1; then
  echo "format: clang-format is missing (scripts/install-deps.sh installs it)" >&2
  exit 2
fi

# One line "<changed lines> <file>" for each file of the arguments that is not formatted.
check_files() {
  local f n
  for f in "$@"; do
    n=$(clang-format --style=file "$f" | diff -U0 "$f" - | tail -n +3 | grep -c '^-' || true)
    [ "$n" -gt 0 ] && echo "$n $f"
  done
  return 0
}
export -f check_files

report=$(find src tests tools bench fuzz \( -name '*.h' -o -name '*.cc' \) -print0 | sort -z |
  xargs -0 -r -P"${JOBS:-2}" -n16 bash -c 'check_files "$@"' _ | sort -k2)
if [ -z "$report" ]; then
  echo "format: every source follows .clang-format"
  exit 0
fi
files=$(wc -l <<<"$report")
lines=$(awk '{n += $1} END {print n}' <<<"$report")
if [ "$fix" = 1 ]; then
  awk '{print $2}' <<<"$report" | xargs clang-format --style=file -i
  echo "format: reformatted $files files ($lines lines):"
  awk '{print "  " $2}' <<<"$report"
  exit 0
fi
echo "format: $files files ($lines lines) differ from .clang-format:" >&2
awk '{printf "  %s (%d lines)\n", $2, $1}' <<<"$report" >&2
echo "format: run scripts/check-format.sh --fix to reformat them" >&2
exit 1
