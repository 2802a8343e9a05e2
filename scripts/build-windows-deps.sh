#!/usr/bin/env bash
# Cross-builds the static Windows libraries that Debian ships for Linux only (LZO 2, libdeflate)
# from Debian's own source packages, into build/windows-deps/prefix, with pkg-config files there.
# zlib comes from libz-mingw-w64-dev. A library already in the prefix is not built again.
set -euo pipefail
cd "$(dirname "$0")/.."
deps=$(pwd)/build/windows-deps
prefix=$deps/prefix
host=x86_64-w64-mingw32
jobs=${JOBS:-2}
mkdir -p "$deps/src" "$prefix/include" "$prefix/lib/pkgconfig"

# Unpacks Debian's source package $1 into build/windows-deps/src; prints its folder.
fetch_source() {
  local package=$1
  local found
  found=$(find "$deps/src" -maxdepth 1 -type d -name "$package-*" | head -n 1)
  if [ -z "$found" ]; then
    (cd "$deps/src" && apt-get source -qq "$package" >/dev/null 2>&1) || {
      echo "apt-get source $package failed (is there a deb-src entry?)" >&2
      exit 1
    }
    found=$(find "$deps/src" -maxdepth 1 -type d -name "$package-*" | head -n 1)
  fi
  echo "$found"
}

if [ ! -f "$prefix/lib/liblzo2.a" ]; then
  echo "-- cross-building lzo2"
  src=$(fetch_source lzo2)
  work=$deps/lzo2-build
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && "$src/configure" --host=$host --prefix="$prefix" --disable-shared --enable-static \
    CC=$host-gcc-posix CFLAGS=-O2 >/dev/null &&
    make -s -j"$jobs" >/dev/null && make -s install >/dev/null)
fi

if [ ! -f "$prefix/lib/libdeflate.a" ]; then
  echo "-- cross-building libdeflate"
  src=$(fetch_source libdeflate)
  work=$deps/libdeflate-build
  rm -rf "$work" && cp -r "$src" "$work"
  # The static library alone: the command-line programs and the DLL are not needed.
  # For a Windows target its Makefile names the static library libdeflatestatic.lib.
  make -s -C "$work" -j"$jobs" CC=$host-gcc-posix AR=$host-ar libdeflatestatic.lib >/dev/null
  cp "$work/libdeflatestatic.lib" "$prefix/lib/libdeflate.a"
  cp "$src/libdeflate.h" "$prefix/include/"
  version=$(sed -n 's/^#define LIBDEFLATE_VERSION_STRING[[:space:]]*"\(.*\)"/\1/p' "$src/libdeflate.h")
  cat >"$prefix/lib/pkgconfig/libdeflate.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: libdeflate
Description: Fast implementation of DEFLATE, zlib, and gzip
Version: $version
Libs: -L\${libdir} -ldeflate
Cflags: -I\${includedir}
PC
fi
# CLI11 is headers only: Debian's (libcli11-dev) serve Windows as they are.
if [ ! -d "$prefix/include/CLI" ]; then
  cp -r /usr/include/CLI "$prefix/include/"
fi
echo "windows libraries in $prefix"
