/*
 * Builds lookup tables for canonical Huffman codes whose codewords arrive lowest bit first. Build
 * counts the lengths, rejects an oversubscribed code before touching the table, works out the
 * first codeword of each length, and then enters the symbols in ascending order. That order
 * matters, since codewords of equal length are handed out by symbol number.
 */
#include "codec/huffman_decode_table.h"

namespace {

uint32_t ReverseBits(uint32_t code, uint32_t length) {
  uint32_t reversed = 0;
  for (uint32_t i = 0; i < length; ++i) {
    reversed = (reversed << 1) | (code & 1);
    code >>= 1;
  }
  return reversed;
}

}  // namespace

template <uint32_t kPrimaryBits, uint32_t kSymbols>
HuffmanCodeShape HuffmanDecodeTable<kPrimaryBits, kSymbols>::Build(const uint8_t* lengths,
                                                                   uint32_t count,
                                                                   const uint32_t* symbolEntries) {
  if (count > kSymbols) count = kSymbols;
  uint32_t lengthCounts[kMaxCodeBits + 1] = {};
  for (uint32_t symbol = 0; symbol < count; ++symbol) ++lengthCounts[lengths[symbol]];
  HuffmanCodeShape shape = HuffmanCodeShape::FromCounts(lengthCounts);
  if (shape.shape == HuffmanCodeShape::Shape::kOversubscribed) return shape;

  uint32_t nextCode[kMaxCodeBits + 1] = {};
  uint32_t code = 0;
  for (uint32_t length = 1; length <= kMaxCodeBits; ++length) {
    // Lengths 1, 2, 2 give first codewords 0 and 2, hence the codewords 0, 10 and 11. Length 1
    // skips lengthCounts[0], which counts the symbols without a codeword.
    code = (code + (length == 1 ? 0 : lengthCounts[length - 1])) << 1;
    nextCode[length] = code;
  }

  const uint32_t invalid = HuffmanEntry::Make(HuffmanEntry::kInvalid, 0, 0);
  // Clears what an earlier Build left, so unused codewords read as invalid.
  for (uint32_t i = 0; i <= kPrimaryMask; ++i) table_[i] = invalid;
  uint32_t nextSubtable = kPrimaryMask + 1;
  for (uint32_t symbol = 0; symbol < count; ++symbol) {
    uint32_t length = lengths[symbol];
    if (length == 0) continue;
    uint32_t reversed = ReverseBits(nextCode[length]++, length);
    uint32_t entry = symbolEntries[symbol] + length;
    if (length <= kPrimaryBits) {
      // The bits above the codeword can be anything, so every index ending in it gets the entry:
      // in an 11-bit table a 3-bit codeword fills 256 slots, 8 apart.
      for (uint32_t i = reversed; i <= kPrimaryMask; i += 1u << length) table_[i] = entry;
      continue;
    }
    uint32_t& link = table_[reversed & kPrimaryMask];
    // Long codewords with the same low kPrimaryBits bits share one subtable, opened by the first
    // of them.
    if (HuffmanEntry::KindOf(link) != HuffmanEntry::kLink) {
      link = HuffmanEntry::Make(HuffmanEntry::kLink, nextSubtable, 0);
      for (uint32_t i = 0; i <= kSubtableMask; ++i) table_[nextSubtable + i] = invalid;
      nextSubtable += kSubtableMask + 1;
    }
    uint32_t base = HuffmanEntry::ValueOf(link);
    // With 11 primary bits, a 13-bit codeword leaves 2 bits here and fills every fourth of the 16
    // slots.
    for (uint32_t i = reversed >> kPrimaryBits; i <= kSubtableMask;
         i += 1u << (length - kPrimaryBits)) {
      table_[base + i] = entry;
    }
  }
  return shape;
}

// Build is defined in this source file, so each table size in use must be instantiated here.
template class HuffmanDecodeTable<7, 19>;
template class HuffmanDecodeTable<8, 32>;
template class HuffmanDecodeTable<11, 288>;
