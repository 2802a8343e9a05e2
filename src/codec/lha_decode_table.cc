/*
 * Builds and walks the tables that turn stream bits into symbols. Build first checks that the
 * lengths fill the code space, then numbers the codes and stores each one in the flat lookup or,
 * if it is too long, in a tree hung below a lookup entry. Decode hands such entries to WalkTree. A
 * successful Build or a SetSingleSymbol replaces the whole lookup, so one object can serve block
 * after block.
 */
#include "codec/lha_decode_table.h"

#include <algorithm>
#include <array>

#include "codec/lha_stream_format.h"

LhaDecodeTable::LhaDecodeTable(int alphabetSize, int lookupBits)
    : alphabetSize_(alphabetSize),
      lookupBits_(lookupBits),
      lookup_(size_t{1} << lookupBits, kTreeFlag | kNoSymbol),
      left_(2 * static_cast<size_t>(alphabetSize), kNoChild),
      right_(2 * static_cast<size_t>(alphabetSize), kNoChild),
      lengths_(static_cast<size_t>(alphabetSize), 0) {}

// A bare symbol as entry has no tree flag and a code length of 0, so Decode reports 0 bits.
void LhaDecodeTable::SetSingleSymbol(uint32_t symbol) {
  std::fill(lookup_.begin(), lookup_.end(), symbol);
}

bool LhaDecodeTable::Build(const uint8_t* lengths) {
  std::array<uint32_t, kLhaMaxCodeLength + 1> count{};
  for (int symbol = 0; symbol < alphabetSize_; ++symbol) {
    if (lengths[symbol] > kLhaMaxCodeLength) return false;
    ++count[lengths[symbol]];
  }
  // A complete prefix code fills the 16-bit code space exactly. A sum that is another multiple of
  // 65,536 is over-subscribed: it cannot be decoded and would overfill the table.
  uint32_t space = 0;
  for (int length = 1; length <= kLhaMaxCodeLength; ++length) {
    // Each code takes the share of 16-bit patterns that begin with it: lengths 1, 2, 2 give 32,768
    // + 16,384 + 16,384 = 65,536.
    space += count[length] << (kLhaMaxCodeLength - length);
  }
  if (space == 0) {
    std::fill(lookup_.begin(), lookup_.end(), kTreeFlag | kNoSymbol);
    return true;
  }
  if (space != 1u << kLhaMaxCodeLength) return false;

  // Canonical codes: by increasing length, and by increasing symbol within one length.
  std::array<uint32_t, kLhaMaxCodeLength + 1> nextCode{};
  uint32_t code = 0;
  for (int length = 1; length <= kLhaMaxCodeLength; ++length) {
    nextCode[length] = code;
    code = (code + count[length]) << 1;
  }
  // Nodes of an earlier code must go, or AddLongCode would follow stale children.
  std::fill(lookup_.begin(), lookup_.end(), kTreeFlag | kNoSymbol);
  std::fill(left_.begin(), left_.end(), kNoChild);
  std::fill(right_.begin(), right_.end(), kNoChild);
  int nextNode = alphabetSize_;
  for (int symbol = 0; symbol < alphabetSize_; ++symbol) {
    int length = lengths[symbol];
    lengths_[symbol] = static_cast<uint8_t>(length);
    if (length == 0) continue;
    uint32_t symbolCode = nextCode[length]++;
    if (length <= lookupBits_) {
      int spread = lookupBits_ - length;
      // A short code owns every index that starts with it: with 8 lookup bits, the 3-bit code 101
      // fills the 32 entries 160-191.
      uint32_t first = symbolCode << spread;
      uint32_t entry = static_cast<uint32_t>(symbol) | static_cast<uint32_t>(length) << 16;
      std::fill_n(lookup_.begin() + first, size_t{1} << spread, entry);
    } else if (!AddLongCode(static_cast<uint32_t>(symbol), symbolCode, length, nextNode)) {
      return false;
    }
  }
  return true;
}

// Hangs a code longer than the lookup below the lookup entry of its first lookupBits_ bits.
bool LhaDecodeTable::AddLongCode(uint32_t symbol, uint32_t code, int length, int& nextNode) {
  int maxNodes = static_cast<int>(left_.size());
  uint32_t& entry = lookup_[code >> (length - lookupBits_)];
  if (entry == (kTreeFlag | kNoSymbol)) {
    if (nextNode >= maxNodes) return false;
    entry = kTreeFlag | static_cast<uint32_t>(nextNode++);
  }
  uint32_t node = entry & 0xFFFF;
  // The bits after the lookup prefix choose the path, and the last one stores the symbol itself. A
  // 10-bit code with 8 lookup bits passes one inner node at bit 1 and ends at bit 0.
  for (int bit = length - lookupBits_ - 1; bit >= 0; --bit) {
    uint16_t& child = ((code >> bit) & 1) != 0 ? right_[node] : left_[node];
    if (bit == 0) {
      child = static_cast<uint16_t>(symbol);
      break;
    }
    if (child == kNoChild) {
      if (nextNode >= maxNodes) return false;
      child = static_cast<uint16_t>(nextNode++);
    }
    node = child;
  }
  return true;
}

uint32_t LhaDecodeTable::WalkTree(uint32_t node, uint32_t peek, int& bits) const {
  // The first bit the lookup has not used: with 12 lookup bits, bit 3 of `peek`.
  uint32_t mask = 1u << (15 - lookupBits_);
  while (node >= static_cast<uint32_t>(alphabetSize_)) {
    // A missing child has the same value as kNoSymbol, so it stops here before it can index the
    // arrays. `bits` then stays unset, and callers must test the symbol first.
    if (mask == 0 || node == kNoSymbol) return kNoSymbol;
    node = (peek & mask) != 0 ? right_[node] : left_[node];
    mask >>= 1;
  }
  bits = lengths_[node];
  return node;
}
