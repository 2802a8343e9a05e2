/*
 * Classifies a set of codeword lengths by counting how many codewords remain free as the length
 * grows.
 */
#include "codec/huffman_code_shape.h"

HuffmanCodeShape HuffmanCodeShape::Measure(const uint8_t* lengths, uint32_t count) {
  uint32_t lengthCounts[kMaxCodeBits + 1] = {};
  for (uint32_t symbol = 0; symbol < count; ++symbol) ++lengthCounts[lengths[symbol]];
  return FromCounts(lengthCounts);
}

HuffmanCodeShape HuffmanCodeShape::FromCounts(const uint32_t (&lengthCounts)[kMaxCodeBits + 1]) {
  HuffmanCodeShape result{Shape::kComplete, 0, 0};
  // The codewords still free at the current length, from the one empty codeword of length 0.
  int32_t room = 1;
  for (uint32_t length = 1; length <= kMaxCodeBits; ++length) {
    // Each free codeword splits into two at the next length. Lengths 1, 2, 2 leave 1 and then 0, a
    // complete code; a third codeword of length 2 would give -1. After that early return,
    // usedSymbols and maxLength cover only the shorter lengths.
    room = room * 2 - static_cast<int32_t>(lengthCounts[length]);
    if (room < 0) {
      result.shape = Shape::kOversubscribed;
      return result;
    }
    result.usedSymbols += lengthCounts[length];
    if (lengthCounts[length] != 0) result.maxLength = length;
  }
  if (room != 0) result.shape = Shape::kIncomplete;
  return result;
}
