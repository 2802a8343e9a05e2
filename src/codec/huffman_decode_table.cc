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

HuffmanDecodeTable::Shape HuffmanDecodeTable::Build(const uint8_t* lengths, uint32_t count,
                                                    const uint32_t* symbolEntries) {
  uint32_t lengthCounts[kMaxCodeBits + 1] = {};
  for (uint32_t symbol = 0; symbol < count; ++symbol) ++lengthCounts[lengths[symbol]];
  lengthCounts[0] = 0;

  usedSymbols_ = 0;
  maxLength_ = 0;
  int32_t room = 1;
  uint32_t nextCode[kMaxCodeBits + 1] = {};
  uint32_t code = 0;
  for (uint32_t length = 1; length <= kMaxCodeBits; ++length) {
    room = room * 2 - static_cast<int32_t>(lengthCounts[length]);
    if (room < 0) return Shape::kOversubscribed;
    code = (code + lengthCounts[length - 1]) << 1;
    nextCode[length] = code;
    usedSymbols_ += lengthCounts[length];
    if (lengthCounts[length] != 0) maxLength_ = length;
  }

  for (uint32_t i = 0; i <= kPrimaryMask; ++i) table_[i] = MakeEntry(kInvalid, 0, 0);
  uint32_t nextSubtable = 1u << kPrimaryBits;
  for (uint32_t symbol = 0; symbol < count; ++symbol) {
    uint32_t length = lengths[symbol];
    if (length == 0) continue;
    uint32_t reversed = ReverseBits(nextCode[length]++, length);
    uint32_t entry = symbolEntries[symbol] + length;
    if (length <= kPrimaryBits) {
      for (uint32_t i = reversed; i <= kPrimaryMask; i += 1u << length) table_[i] = entry;
      continue;
    }
    uint32_t& link = table_[reversed & kPrimaryMask];
    if (KindOf(link) != kLink) {
      link = MakeEntry(kLink, nextSubtable, 0);
      for (uint32_t i = 0; i <= kSubtableMask; ++i) table_[nextSubtable + i] = MakeEntry(kInvalid, 0, 0);
      nextSubtable += 1u << kSubtableBits;
    }
    uint32_t base = ValueOf(link);
    for (uint32_t i = reversed >> kPrimaryBits; i <= kSubtableMask; i += 1u << (length - kPrimaryBits)) {
      table_[base + i] = entry;
    }
  }
  return room == 0 ? Shape::kComplete : Shape::kIncomplete;
}
