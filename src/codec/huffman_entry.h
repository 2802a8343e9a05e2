#pragma once
#include <cstdint>

// One entry of a HuffmanDecodeTable: the kind of what the codeword decodes to, a value (the
// literal, a length's or a distance's base, or for a link the subtable's start), the codeword's
// length, and the number of bits to consume, which covers the codeword and, for length and
// distance symbols, their extra bits. Layout: value << 16 | codeword length << 12 | kind << 8 |
// bits.
struct HuffmanEntry {
  // Kinds are flags: kSpecial marks the kinds a walk of symbols leaves its fast path for (end
  // of block, link, invalid), kDistanceFollows a length symbol.
  static constexpr uint32_t kDistanceFollows = 0x1;
  static constexpr uint32_t kSpecial = 0x2;
  enum Kind : uint32_t {
    kLiteral = 0x0,
    kLength = kDistanceFollows,
    kDistance = 0x4,
    kCodeLength = 0x8,
    kEndOfBlock = kSpecial,
    kLink = kSpecial | 0x4,
    kInvalid = kSpecial | 0x8,
  };

  // An entry without its codeword: bits counts the extra bits only, as a table's Build takes it.
  static constexpr uint32_t Make(Kind kind, uint32_t value, uint32_t bits) {
    return (value << 16) | (static_cast<uint32_t>(kind) << 8) | bits;
  }
  // The same entry reached by a codeword of `length` bits.
  static constexpr uint32_t WithCodeword(uint32_t entry, uint32_t length) {
    return entry + (length << 12) + length;
  }
  static Kind KindOf(uint32_t entry) { return static_cast<Kind>((entry >> 8) & 0xF); }
  static uint32_t CodewordBitsOf(uint32_t entry) { return (entry >> 12) & 0xF; }
  // The value plus the extra bits that follow the codeword at the start of `bits`.
  static uint32_t ValueWithExtra(uint32_t entry, uint64_t bits) {
    uint32_t extraBits = BitsOf(entry) - CodewordBitsOf(entry);
    return ValueOf(entry) + static_cast<uint32_t>((bits >> CodewordBitsOf(entry)) & ((uint64_t{1} << extraBits) - 1));
  }
  static uint32_t ValueOf(uint32_t entry) { return entry >> 16; }
  static uint32_t BitsOf(uint32_t entry) { return entry & 0xFF; }
  static bool IsSpecial(uint32_t entry) { return (entry & (kSpecial << 8)) != 0; }
  static bool DistanceFollows(uint32_t entry) { return (entry & (kDistanceFollows << 8)) != 0; }
};
