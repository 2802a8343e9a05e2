#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the fuzzers and the benchmarks need.
set -euo pipefail
# Unversioned names only: libclang-rt-dev is the sanitizer and libFuzzer runtime of the default
# clang, whatever its version.
packages=(cmake ninja-build g++ clang libclang-rt-dev clang-format pkg-config python3 time
  zlib1g-dev libdeflate-dev liblzo2-dev nettle-dev libcli11-dev libgtest-dev libbenchmark-dev
  libx11-dev xvfb xauth
  g++-mingw-w64-x86-64 libz-mingw-w64-dev dpkg-dev
  wine wine64 xdotool x11-apps imagemagick fonts-wqy-microhei fonts-wine locales
  osslsigncode openssl)
# The Windows build cross-compiles LZO and libdeflate from Debian's source packages: where no
# deb-src entry exists, one is added that reaches them where apt reaches the binary packages.
sources=/etc/apt/sources.list.d/mendwell-deb-src.sources
need_update=0
deb_src=$(bash "$(dirname "${BASH_SOURCE[0]}")/apt-deb-src.sh" /etc/apt)
if [ -n "$deb_src" ]; then
  if [ "$(id -u)" != 0 ]; then
    echo "no deb-src entry for apt-get source (run as root to add one)" >&2
    exit 1
  fi
  {
    echo "# Source packages for apt-get source, from the deb entries (scripts/install-deps.sh)."
    echo "$deb_src"
  } >"$sources"
  need_update=1
fi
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
  need_update=0
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi
if [ "$need_update" = 1 ]; then
  apt-get update -qq
fi
