#pragma once
#include <array>
#include <cstdint>

// The decode table of one deflate Huffman code (codewords read least significant bit first).
// Looking up the next peeked bits gives an entry: the entry's kind, a value, and the number of
// bits to consume, which covers the codeword and, for length and distance symbols, their extra
// bits. Codewords of up to kPrimaryBits bits resolve in the primary table, longer ones through
// one link to a subtable of 2^(15 - kPrimaryBits) entries. Unused codewords give kInvalid.
class HuffmanDecodeTable {
 public:
  // Literals and lengths come first so that a walk can tell them apart without a branch.
  enum Kind : uint32_t { kLiteral = 0, kLength, kEndOfBlock, kDistance, kCodeLength, kLink, kInvalid };
  enum class Shape { kComplete, kIncomplete, kOversubscribed };

  static constexpr uint32_t kMaxCodeBits = 15;
  static constexpr uint32_t kMaxSymbols = 288;
  static constexpr uint32_t kPrimaryBits = 10;

  static constexpr uint32_t MakeEntry(Kind kind, uint32_t value, uint32_t bits) {
    return (value << 16) | (static_cast<uint32_t>(kind) << 8) | bits;
  }
  static Kind KindOf(uint32_t entry) { return static_cast<Kind>((entry >> 8) & 0xFF); }
  static uint32_t ValueOf(uint32_t entry) { return entry >> 16; }
  static uint32_t BitsOf(uint32_t entry) { return entry & 0xFF; }

  // lengths[i] is the codeword length of symbol i (0 for none, at most 15); symbolEntries[i]
  // the entry symbol i decodes to, made with bits = its extra bits. The table is usable unless
  // the code is oversubscribed.
  Shape Build(const uint8_t* lengths, uint32_t count, const uint32_t* symbolEntries);
  // Of the last Build: codewords defined, and the longest codeword length.
  uint32_t usedSymbols() const { return usedSymbols_; }
  uint32_t maxLength() const { return maxLength_; }

  // The entry for the next codeword; `bits` must hold at least 15 valid bits.
  uint32_t Lookup(uint64_t bits) const {
    uint32_t entry = table_[bits & kPrimaryMask];
    if (KindOf(entry) == kLink) {
      entry = table_[ValueOf(entry) + ((bits >> kPrimaryBits) & kSubtableMask)];
    }
    return entry;
  }

 private:
  static constexpr uint32_t kPrimaryMask = (1u << kPrimaryBits) - 1;
  static constexpr uint32_t kSubtableBits = kMaxCodeBits - kPrimaryBits;
  static constexpr uint32_t kSubtableMask = (1u << kSubtableBits) - 1;

  uint32_t usedSymbols_ = 0;
  uint32_t maxLength_ = 0;
  // The primary table, then at most one subtable per symbol.
  std::array<uint32_t, (1u << kPrimaryBits) + kMaxSymbols * (1u << kSubtableBits)> table_{};
};
