#pragma once
#include <cstdint>

#include "codec/huffman_decode_table.h"

class DeflateBitReader;

// Decodes a zlib stream with exactly the answers of zlib's uncompress: the same streams
// succeed, with the same plain bytes, and the same fail. It refuses what zlib's inflate refuses
// and faster decoders let pass: a dynamic block declaring more than 286 literal/length or 30
// distance codes, an incomplete precode, the reserved symbols 286/287 and distance codes 30/31
// of a fixed block, the unused codeword of a code zlib takes incomplete (an empty distance code,
// or a code of one 1-bit codeword); and a preset dictionary, a window over 32 KiB, a distance
// before the start of the output, output beyond the capacity, a cut stream or a wrong check
// value. Bytes after the check value are ignored.
class ZlibStrictDecoder {
 public:
  ZlibStrictDecoder();

  // Decodes `stream` into `plain`, which holds `capacity` bytes: true with the number of bytes
  // produced in *produced, false where uncompress fails.
  bool Decode(const uint8_t* stream, uint32_t size, uint8_t* plain, uint32_t capacity, uint32_t* produced);

 private:
  // Where decoding writes: the destination, its capacity and the bytes written so far.
  struct Output {
    uint8_t* plain;
    uint32_t capacity;
    uint32_t size;
  };

  // Reads a dynamic block's code lengths into the block tables, as strictly as zlib does.
  bool ReadDynamicCodes(DeflateBitReader& in);
  // Decodes the block's symbols to its end: false where zlib fails.
  static bool DecodeBlock(DeflateBitReader& reader, const LiteralDecodeTable& literals,
                          const DistanceDecodeTable& distances, Output& out);
  // The careful steps for the last bytes of the data or of the room, where a step may run past
  // them.
  static bool DecodeBlockEnd(DeflateBitReader& in, const LiteralDecodeTable& literals,
                             const DistanceDecodeTable& distances, Output& out);

  LiteralDecodeTable fixedLiterals_;
  DistanceDecodeTable fixedDistances_;
  PrecodeDecodeTable precode_;
  LiteralDecodeTable literals_;
  DistanceDecodeTable distances_;
};
