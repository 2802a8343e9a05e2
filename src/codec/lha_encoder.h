#pragma once
#include <cstddef>
#include <cstdint>

#include "codec/lha_block_writer.h"
#include "codec/lha_match_finder.h"

// Codes one whole block of plain bytes as an -lh5- stream: hash-chain match search with one-step
// lazy evaluation, items collected into blocks with their own Huffman codes.
class LhaEncoder {
 public:
  // `out` must have room for the whole stream (see Codec::GetMaxPackedSize). Returns its length.
  size_t Encode(const uint8_t* input, size_t length, uint8_t* out);

 private:
  LhaMatchFinder finder_;
  LhaBlockWriter blocks_;
};
