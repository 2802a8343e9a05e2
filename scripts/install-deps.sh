#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the fuzzers and the benchmarks need.
set -euo pipefail
# Unversioned names only: libclang-rt-dev is the sanitizer and libFuzzer runtime of the default
# clang, whatever its version.
packages=(cmake ninja-build g++ clang libclang-rt-dev clang-format pkg-config python3 time
  zlib1g-dev libdeflate-dev liblzo2-dev libcli11-dev libgtest-dev libbenchmark-dev
  libx11-dev xvfb xauth
  g++-mingw-w64-x86-64 libz-mingw-w64-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" != 0 ]; then
    echo "missing packages (run as root to install): ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi
