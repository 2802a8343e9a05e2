#!/usr/bin/env bash
# Keeps the core portable. The Windows cross build (build-windows.sh, which test.sh and so CI run)
# compiles everything it builds with the mingw-w64 compiler; this checks what it does not:
#  1. no #if/#ifdef naming a platform outside src/platform;
#  2. every include goes to the same layer or one below it (check-layers.sh);
#  3. the sources of src/app outside src/app/win32, of which the Windows build compiles only the
#     start-up guard and the session (the terminal frontend is the POSIX build's), compile with
#     mingw-w64 too.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/check-layers.sh

pattern='^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif)\b.*\b(_WIN32|_WIN64|WIN32|_MSC_VER|__MINGW32__|__MINGW64__|__linux__|__linux|__unix__|__unix|__APPLE__|_POSIX_VERSION|__CYGWIN__)\b'
if grep -rnE "$pattern" src tools tests bench fuzz --include='*.h' --include='*.cc' | grep -v '^src/platform/'; then
  echo "portability: platform conditionals outside src/platform (listed above)" >&2
  exit 1
fi

# The mingw compiler sees only the portable library headers it needs, not the host's C library.
inc=$(mktemp -d)
trap 'rm -rf "$inc"' EXIT
cp -r /usr/include/lzo "$inc/"
cp /usr/include/libdeflate.h "$inc/"
mingw=x86_64-w64-mingw32-g++-posix
failed=0
count=0
while IFS= read -r src; do
  count=$((count + 1))
  if ! "$mingw" -std=c++20 -Wall -Wextra -Werror -fsyntax-only -Isrc -isystem "$inc" "$src"; then
    echo "portability: $src does not compile for Windows" >&2
    failed=1
  fi
done < <(find src/app -maxdepth 1 -name '*.cc' | sort)
echo "portability: $count sources the Windows build leaves out checked with $mingw"
exit $failed
