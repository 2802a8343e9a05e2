#pragma once
#include <cstdint>

#include "codec/huffman_decode_table.h"

class DeflateBitReader;

// libdeflate decodes some deflate streams that zlib's inflate refuses: a dynamic block declaring
// more than 286 literal/length or 30 distance codes, the reserved symbols 286/287 and distance
// codes 30/31 of a fixed block, and the unused codeword of a code that zlib accepts incomplete
// (an empty distance code, or a code of one 1-bit codeword). Run on a zlib stream that
// libdeflate accepted, the scan walks its blocks and refuses exactly those streams, so that the
// codec accepts what uncompress accepts. A final dynamic block with complete codes holds none
// of these constructs and is not walked.
class ZlibStrictScan {
 public:
  ZlibStrictScan();

  // `stream` is the whole zlib stream, header to check value, as libdeflate consumed it.
  bool Passes(const uint8_t* stream, uint32_t size);

 private:
  // Reads a dynamic block's code lengths as strictly as zlib does: false for what zlib refuses.
  // `mustWalk` tells whether the block's symbols have to be walked: in every block but a final
  // one with complete codes. Only then are the block tables built.
  bool ReadDynamicCodes(DeflateBitReader& in, bool final, bool* mustWalk);
  // Walks the block's symbols to its end: false at an invalid codeword or past the data.
  static bool WalkBlock(DeflateBitReader& reader, const LiteralDecodeTable& literals,
                        const DistanceDecodeTable& distances);
  // The walk's careful steps for the last bytes of the data, where a step may run past them.
  static bool WalkBlockEnd(DeflateBitReader& in, const LiteralDecodeTable& literals,
                           const DistanceDecodeTable& distances);

  LiteralDecodeTable fixedLiterals_;
  DistanceDecodeTable fixedDistances_;
  PrecodeDecodeTable precode_;
  LiteralDecodeTable literals_;
  DistanceDecodeTable distances_;
};
