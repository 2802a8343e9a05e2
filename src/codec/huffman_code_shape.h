#pragma once
#include <cstdint>

// What the codeword lengths of a Huffman code make of it, found without building a table.
struct HuffmanCodeShape {
  enum class Shape { kComplete, kIncomplete, kOversubscribed };
  static constexpr uint32_t kMaxCodeBits = 15;

  // lengths[i] is the codeword length of symbol i: 0 for none, at most 15.
  static HuffmanCodeShape Measure(const uint8_t* lengths, uint32_t count);
  // The same from the number of codewords of each length (lengthCounts[0] is not used).
  static HuffmanCodeShape FromCounts(const uint32_t (&lengthCounts)[kMaxCodeBits + 1]);

  Shape shape;
  uint32_t usedSymbols;  // codewords defined
  uint32_t maxLength;    // the longest codeword
};
