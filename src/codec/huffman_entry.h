#pragma once
#include <cstdint>

// One entry of a HuffmanDecodeTable: the kind of what the codeword decodes to, a value (the
// symbol, or for a link the subtable's start), and the number of bits to consume, which covers
// the codeword and, for length and distance symbols, their extra bits.
struct HuffmanEntry {
  // Kinds are flags: kSpecial marks the kinds a walk of symbols leaves its fast path for (end
  // of block, link, invalid), kDistanceFollows a length symbol.
  static constexpr uint32_t kDistanceFollows = 0x01;
  static constexpr uint32_t kSpecial = 0x02;
  enum Kind : uint32_t {
    kLiteral = 0x00,
    kLength = kDistanceFollows,
    kDistance = 0x04,
    kCodeLength = 0x08,
    kEndOfBlock = kSpecial,
    kLink = kSpecial | 0x10,
    kInvalid = kSpecial | 0x20,
  };

  static constexpr uint32_t Make(Kind kind, uint32_t value, uint32_t bits) {
    return (value << 16) | (static_cast<uint32_t>(kind) << 8) | bits;
  }
  static Kind KindOf(uint32_t entry) { return static_cast<Kind>((entry >> 8) & 0xFF); }
  static uint32_t ValueOf(uint32_t entry) { return entry >> 16; }
  static uint32_t BitsOf(uint32_t entry) { return entry & 0xFF; }
  static bool IsSpecial(uint32_t entry) { return (entry & (kSpecial << 8)) != 0; }
  static bool DistanceFollows(uint32_t entry) { return (entry & (kDistanceFollows << 8)) != 0; }
};
