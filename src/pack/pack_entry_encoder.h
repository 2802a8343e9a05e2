#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "codec/codec_factory.h"

// Turns an entry's plain bytes into its stored form: the block table (one 16-bit size per
// 65,536-byte block, 0 for a raw block) followed by the blocks. A full block that the codec
// does not make smaller is stored raw; a short last block must be packed, since a raw block is
// always a full one.
class PackEntryEncoder {
 public:
  explicit PackEntryEncoder(CodecType codecType);
  PackEntryEncoder(const PackEntryEncoder&) = delete;
  PackEntryEncoder& operator=(const PackEntryEncoder&) = delete;

  // Appends nothing and answers false, with the cause in *reason, when the entry cannot be
  // represented: too long, a short last block whose packed form does not fit in 65,535 bytes,
  // no codec for the type, or an encoder failure.
  bool Encode(const uint8_t* plain, uint32_t length, std::string* stored, std::string* reason);

 private:
  bool EncodeBlock(uint32_t plainLength, uint16_t* tableValue, std::string* blocks,
                   std::string* reason);

  CodecHandle codec_;
  std::vector<uint8_t> plainBlock_;
  std::vector<uint8_t> packedBlock_;
};
