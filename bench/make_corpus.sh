#!/usr/bin/env bash
# Builds the benchmark corpus: about 72 MiB of data shaped like the contents of a game's data
# packs, in six kinds:
#   text/        generated ini, script, dialog (GBK) and table text, plus text gathered from
#                /usr/share/doc
#   images/      uncompressed 24-bit BMP and 32-bit TGA bitmaps: gradients, shapes, noise
#   exe/         ELF executables and shared libraries from /usr/bin and /usr/lib (machine code)
#   sound/       16-bit PCM WAV files with synthesised tones and noise
#   tables/      binary little-endian record tables and mesh data
#   compressed/  gzip files: bundles of /usr/share/doc/**/*.gz and gzip output of generated data
#
# The output is deterministic: every random choice comes from a fixed seed, gathered files are
# taken in a fixed order, and gzip output carries no time stamp. Running it twice on the same
# machine gives the same bytes (check with the MANIFEST.sha256 it writes).
#
# Usage: bench/make_corpus.sh [output folder]    (default: bench/data/corpus)
# The folder also receives FILES.txt, the corpus files one per line in the order benchmarks use.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=${1:-"$here/data/corpus"}

if ! command -v python3 >/dev/null 2>&1; then
  echo "make_corpus: python3 is needed; installing it with apt-get" >&2
  apt-get install -y --no-install-recommends python3
fi

tmp="$out.tmp"
rm -rf "$tmp"
mkdir -p "$tmp"

python3 "$here/make_corpus.py" "$tmp"

rm -rf "$out"
mv "$tmp" "$out"
echo "make_corpus: $(wc -l <"$out/FILES.txt") files, $(du -sb "$out" | cut -f1) bytes in $out"
