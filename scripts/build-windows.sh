#!/usr/bin/env bash
# Cross-builds the Windows programs (Mendwell.exe, packtool.exe, the test programs and the
# benchmarks' helper programs) into build/windows, after the static libraries they link
# (build-windows-deps.sh). Further arguments go to ninja (targets, say).
# With a publisher's certificate (MW_SIGN_PFX, MW_SIGN_PASSWORD, MW_SIGN_TIMESTAMP_URL: see
# sign-windows.sh) it signs Mendwell.exe and packtool.exe; without one it leaves them as the linker
# wrote them, linking again those an earlier build signed.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-2}
programs=(build/windows/Mendwell.exe build/windows/packtool.exe)
signed_mark=build/windows/signed-programs
if [ -z "${MW_SIGN_PFX:-}" ] && [ -f "$signed_mark" ]; then
  rm -f "${programs[@]}" "$signed_mark"
fi
bash scripts/build-windows-deps.sh
cmake -S . -B build/windows -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.toolchain.cmake -DMW_BENCH=OFF >/dev/null
ninja -C build/windows -j"$jobs" "$@"
if [ -n "${MW_SIGN_PFX:-}" ]; then
  built=()
  for program in "${programs[@]}"; do
    if [ -f "$program" ]; then
      built+=("$program")
    fi
  done
  if [ ${#built[@]} -gt 0 ]; then
    touch "$signed_mark"
    bash scripts/sign-windows.sh "${built[@]}"
  fi
fi
