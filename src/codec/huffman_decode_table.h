#pragma once
#include <array>
#include <cstdint>

#include "codec/huffman_code_shape.h"
#include "codec/huffman_entry.h"

// The decode table of one deflate Huffman code of up to kSymbols symbols (codewords read least
// significant bit first). Looking up the next peeked bits gives a HuffmanEntry. Codewords of up
// to kPrimaryBits bits resolve in the primary table, longer ones through one link to a subtable
// of 2^(15 - kPrimaryBits) entries. Unused codewords give kInvalid. More primary bits resolve
// more codewords in one step but cost more to build.
template <uint32_t kPrimaryBits, uint32_t kSymbols>
class HuffmanDecodeTable {
 public:
  static constexpr uint32_t kMaxCodeBits = HuffmanCodeShape::kMaxCodeBits;

  // lengths[i] is the codeword length of symbol i (0 for none, at most 15), count at most
  // kSymbols; symbolEntries[i] the entry symbol i decodes to, made with bits = its extra bits.
  // The table is usable unless the code is oversubscribed.
  HuffmanCodeShape Build(const uint8_t* lengths, uint32_t count, const uint32_t* symbolEntries);

  // The entry for the next codeword; `bits` must hold at least 15 valid bits.
  uint32_t Lookup(uint64_t bits) const {
    uint32_t entry = Primary(bits);
    if (HuffmanEntry::KindOf(entry) == HuffmanEntry::kLink) [[unlikely]]
      entry = Secondary(entry, bits);
    return entry;
  }
  // The two steps of Lookup, for walks that test for special entries anyway: the primary entry,
  // and for a kLink entry the entry its subtable gives.
  uint32_t Primary(uint64_t bits) const { return table_[bits & kPrimaryMask]; }
  uint32_t Secondary(uint32_t link, uint64_t bits) const {
    return table_[HuffmanEntry::ValueOf(link) + ((bits >> kPrimaryBits) & kSubtableMask)];
  }

 private:
  static constexpr uint32_t kPrimaryMask = (1u << kPrimaryBits) - 1;
  static constexpr uint32_t kSubtableBits = kMaxCodeBits - kPrimaryBits;
  static constexpr uint32_t kSubtableMask = (1u << kSubtableBits) - 1;

  // The primary table, then at most one subtable per symbol.
  std::array<uint32_t, (1u << kPrimaryBits) + kSymbols*(1u << kSubtableBits)> table_;
};

// The tables deflate needs: the precode (codewords of at most 7 bits), distance codes, and
// literal/length codes.
using PrecodeDecodeTable = HuffmanDecodeTable<7, 19>;
using DistanceDecodeTable = HuffmanDecodeTable<8, 32>;
using LiteralDecodeTable = HuffmanDecodeTable<11, 288>;
