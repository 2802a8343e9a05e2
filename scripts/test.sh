#!/usr/bin/env bash
# Builds and runs every test: portability checks, the test suite with gcc, the Windows programs'
# test suite cross-built (the programs signed with a throwaway certificate) and run under Wine,
# each fuzz target for a bounded time, and the test suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
# Installs its own Debian packages when run as root. A passing test suite shows only its summary; a
# failing one shows its whole output, and the script fails.
#   FUZZ_SECONDS  seconds per fuzz target (default 30; 0 skips fuzzing)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-2}
fuzz_seconds=${FUZZ_SECONDS:-30}

bash scripts/install-deps.sh

# Runs the test suite of a build folder: the summary when every test passes, the whole output
# (every failing test's own output included) and a failure otherwise.
# Further arguments replace the plain ctest command (which then gets its options appended).
run_suite() {
  local log folder=$1
  shift
  log=$(mktemp)
  if (cd "$folder" && "${@:-ctest}" --output-on-failure -j"$jobs") >"$log" 2>&1; then
    grep -E '^[0-9]+% tests passed|^Total Test time' "$log"
    rm -f "$log"
    return 0
  fi
  cat "$log"
  rm -f "$log"
  echo "test suite failed in $folder" >&2
  return 1
}

echo "== portability"
bash scripts/check-portability.sh

echo "== format"
bash scripts/check-format.sh

echo "== build and test (gcc)"
cmake -S . -B build/gcc -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMW_BENCH=ON >/dev/null
ninja -C build/gcc -j"$jobs"
run_suite build/gcc

echo "== build and test (Windows programs, under Wine)"
windows_start=$(date +%s)
# Mendwell.exe and packtool.exe are signed as a publisher signs them, with a throwaway certificate
# made for this run, and each signature must verify against that certificate.
signing=$(mktemp -d)
trap 'rm -rf "$signing"' EXIT
sign_password=$(openssl rand -hex 16)
MW_SIGN_PASSWORD=$sign_password bash scripts/throwaway-certificate.sh "$signing/ci" \
  "Mendwell CI throwaway"
MW_SIGN_PFX=$signing/ci.pfx MW_SIGN_PASSWORD=$sign_password bash scripts/build-windows.sh |
  grep '^signed '
for program in build/windows/Mendwell.exe build/windows/packtool.exe; do
  if ! osslsigncode verify -CAfile "$signing/ci.pem" -in "$program" >"$signing/verify" 2>&1; then
    cat "$signing/verify"
    echo "the signature of $program does not verify" >&2
    exit 1
  fi
done
echo "signatures verified: Mendwell.exe, packtool.exe"
bash scripts/wine-prefix.sh
# On a virtual display, for the tests that make windows; one Wine server for the whole suite.
run_suite . xvfb-run -a -s "-screen 0 1280x1024x24" bash scripts/wine-ctest.sh build/windows
echo "Windows part: $(($(date +%s) - windows_start)) s"

if [ "$fuzz_seconds" -gt 0 ]; then
  echo "== fuzz (${fuzz_seconds}s per target)"
  JOBS=$jobs bash scripts/fuzz.sh "$fuzz_seconds"
fi

echo "== build and test (clang, AddressSanitizer + UndefinedBehaviorSanitizer)"
CC=clang CXX=clang++ cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMW_SANITIZE=ON \
  -DMW_BENCH=OFF >/dev/null
ninja -C build/asan -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite build/asan
