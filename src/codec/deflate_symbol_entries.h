/*
 * Builds, at compile time, the constant entries that decode tables are filled from. Every literal
 * and distance slot starts as invalid, and the valid symbols are then written over it. The bits
 * field holds just the extra bits at this stage; the table builder adds the codeword length to it,
 * which works because that field is the lowest byte of an entry.
 */
#pragma once
#include <cstdint>

#include "codec/huffman_entry.h"

// The HuffmanEntry each deflate symbol decodes to, before its codeword is added: literals carry
// their byte, length and distance symbols their base value and extra bits. Literal/length
// symbols 286 and 287 and distance symbols 30 and 31 are invalid, as zlib's inflate takes them.
struct DeflateSymbolEntries {
  static constexpr uint32_t kLiteralSymbols = 288;
  static constexpr uint32_t kDistanceSymbols = 32;
  static constexpr uint32_t kPrecodeSymbols = 19;
  static constexpr uint32_t kEndOfBlock = 256;

  uint32_t literals[kLiteralSymbols];
  uint32_t distances[kDistanceSymbols];
  uint32_t precode[kPrecodeSymbols];

  static constexpr DeflateSymbolEntries Make() {
    // Indexed by symbol - 257. Symbol 265 has index 8: base 11 and one extra bit, so it covers
    // lengths 11 and 12. The last symbol, 285, stands for 258 alone and has no extra bits.
    constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                          2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                          31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    constexpr uint16_t kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                            33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                            1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    using Entry = HuffmanEntry;
    DeflateSymbolEntries entries{};
    // Symbols that the loops below do not reach, 286 and 287 here and 30 and 31 among the
    // distances, keep this entry.
    for (uint32_t& entry : entries.literals) entry = Entry::Make(Entry::kInvalid, 0, 0);
    for (uint32_t& entry : entries.distances) entry = Entry::Make(Entry::kInvalid, 0, 0);
    for (uint32_t s = 0; s < 256; ++s) entries.literals[s] = Entry::Make(Entry::kLiteral, s, 0);
    entries.literals[kEndOfBlock] = Entry::Make(Entry::kEndOfBlock, kEndOfBlock, 0);
    for (uint32_t s = 257; s < 286; ++s) {
      entries.literals[s] = Entry::Make(Entry::kLength, kLengthBase[s - 257], kLengthExtra[s - 257]);
    }
    for (uint32_t s = 0; s < 30; ++s) {
      // Symbol 10 gets 10 / 2 - 1 = 4 extra bits on base 33, covering 33 to 48, and symbol 11 goes
      // on from 49. The test for s < 4 keeps symbols 0 and 1 from wrapping below zero.
      entries.distances[s] = Entry::Make(Entry::kDistance, kDistanceBase[s], s < 4 ? 0 : s / 2 - 1);
    }
    for (uint32_t s = 0; s < kPrecodeSymbols; ++s) entries.precode[s] = Entry::Make(Entry::kCodeLength, s, 0);
    return entries;
  }
};

inline constexpr DeflateSymbolEntries kDeflateSymbolEntries = DeflateSymbolEntries::Make();
