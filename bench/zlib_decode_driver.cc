// Decoding speed of zlib-coded pack blocks: libdeflate's decoder, which the zlib codec uses,
// against zlib's own uncompress, on the same 64 KiB blocks. Prints MB/s of plain data for each;
// meant to be run natively and, cross-built, under Wine.
//
// Usage: zlib_decode_driver [MiB of plain data, default 64]
#include <libdeflate.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Builds repeatable pseudo-random blocks, compresses each into its own zlib stream and keeps them
// all in memory, so the timed part covers decoding alone. Both decoders then run over the same
// streams through one timing helper and write into one shared output buffer. A block that fails to
// decode ends the program with code 1, so no rate is printed for partial work.
constexpr size_t kBlock = 65536;

// Text-like bytes: words from a small vocabulary with some noise, about 3:1 under zlib.
std::string PlainBlock(unsigned seed) {
  static const char* const kWords[] = {"Server", "Patch", "Map", "Texture", "Npc",  "Item",
                                       "Quest",  "=",     "125", "\r\n",    ".dat", "Sound"};
  std::string block;
  // The odd multiplier gives each seed its own starting state; seed 0 starts at 1.
  unsigned state = seed * 2654435761u + 1;
  while (block.size() < kBlock) {
    state = state * 1103515245u + 12345u;
    block += kWords[(state >> 16) % 12];
    // About one word in seven is followed by a raw byte, which keeps the text from being purely
    // repetitive.
    if ((state >> 8) % 7 == 0) block += static_cast<char>(state >> 24);
  }
  block.resize(kBlock);
  return block;
}

// Returns the fastest of three passes, which damps noise from other load. The rate counts plain
// bytes in units of 1e6: 1024 blocks are 67.1 MB, so a 0.1 s pass gives 671 MB/s.
template <typename Decode>
double BestMegabytesPerSecond(const std::vector<std::string>& packed, Decode decode) {
  double best = 0;
  for (int round = 0; round < 3; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& block : packed) {
      if (!decode(block)) {
        std::fprintf(stderr, "zlib_decode_driver: a block did not decode\n");
        std::exit(1);
      }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double rate = static_cast<double>(packed.size() * kBlock) / 1e6 / seconds;
    if (rate > best) best = rate;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int mebibytes = argc > 1 ? std::atoi(argv[1]) : 64;
  if (mebibytes <= 0) {
    std::fprintf(stderr, "usage: %s [MiB]\n", argv[0]);
    return 2;
  }
  std::vector<std::string> packed;
  size_t packedBytes = 0;
  // Sixteen 64 KiB blocks make one MiB.
  for (int i = 0; i < mebibytes * 16; ++i) {
    const std::string plain = PlainBlock(static_cast<unsigned>(i));
    // Goes in as the room available and comes back as the stream's real size, to which the string
    // is then cut.
    uLongf length = compressBound(kBlock);
    std::string out(length, '\0');
    if (compress(reinterpret_cast<Bytef*>(out.data()), &length,
                 reinterpret_cast<const Bytef*>(plain.data()), kBlock) != Z_OK) {
      return 1;
    }
    out.resize(length);
    packedBytes += length;
    packed.push_back(std::move(out));
  }
  std::vector<unsigned char> plain(kBlock);
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  if (decompressor == nullptr) return 1;
  const double deflateRate = BestMegabytesPerSecond(packed, [&](const std::string& block) {
    size_t got = 0;
    // With a length pointer passed, libdeflate reports success for short output too, hence the
    // size check.
    return libdeflate_zlib_decompress(decompressor, block.data(), block.size(), plain.data(),
                                      kBlock, &got) == LIBDEFLATE_SUCCESS &&
           got == kBlock;
  });
  libdeflate_free_decompressor(decompressor);
  const double zlibRate = BestMegabytesPerSecond(packed, [&](const std::string& block) {
    // Reset for each call, because uncompress reads it as the room and overwrites it.
    uLongf got = kBlock;
    return uncompress(plain.data(), &got, reinterpret_cast<const Bytef*>(block.data()),
                      block.size()) == Z_OK &&
           got == kBlock;
  });
  std::printf("%d MiB in %zu blocks, %.2f:1\n", mebibytes, packed.size(),
              static_cast<double>(packed.size() * kBlock) / static_cast<double>(packedBytes));
  std::printf("libdeflate  %8.1f MB/s\n", deflateRate);
  std::printf("uncompress  %8.1f MB/s\n", zlibRate);
  return 0;
}
