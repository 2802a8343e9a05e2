#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "codec/lha_bit_reader.h"
#include "codec/lha_decode_table.h"
#include "codec/lha_stream_format.h"

// Decodes an -lh5- stream straight into the destination. Matches that reach back before its start
// read zero bytes, as from the zeroed 8,192-byte window of the stream's definition.
class LhaDecoder {
 public:
  LhaDecoder();

  // Decodes until `plainLength` bytes are produced, or until a damaged code table ends the decode
  // (after the "Lha Decode: Bad table" box). Returns the number of bytes produced.
  size_t Decode(const uint8_t* packed, size_t packedLength, uint8_t* plain, size_t plainLength);

 private:
  // Reads the code tables of a block header; false on a bad table.
  bool ReadTables(LhaBitReader& reader);
  bool ReadCodeLengthTable(LhaBitReader& reader, int alphabetSize, int countBits,
                           int zeroCountAfter, LhaDecodeTable& table);
  bool ReadCharLengths(LhaBitReader& reader);
  // The next symbol of the code-length code, or LhaDecodeTable::kNoSymbol.
  uint32_t ReadTableSymbol(LhaBitReader& reader);

  LhaDecodeTable codeLengthTable_;
  LhaDecodeTable charTable_;
  LhaDecodeTable positionTable_;
  std::array<uint8_t, kLhaCharAlphabet> lengths_{};
};
