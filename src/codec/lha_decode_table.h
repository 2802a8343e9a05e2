#pragma once
#include <cstdint>
#include <vector>

// Decodes the symbols of one canonical Huffman code. Codes of up to `lookupBits` bits resolve with
// one table lookup; a longer code finds a tree node in the table and walks the tree from there.
class LhaDecodeTable {
 public:
  // Answer of Decode when the bits name no symbol (the code is empty).
  static constexpr uint32_t kNoSymbol = 0xFFFF;

  LhaDecodeTable(int alphabetSize, int lookupBits);

  // Every bit pattern decodes to `symbol` and takes no bits.
  void SetSingleSymbol(uint32_t symbol);
  // Builds from the code lengths of all symbols. False, and the table must not be used, when a
  // length is above 16 or the lengths do not form a complete prefix code; lengths that are all zero
  // make an empty code, whose every use answers kNoSymbol.
  bool Build(const uint8_t* lengths);

  // `peek` holds the next 16 bits of the stream. Returns the symbol and sets `bits` to the
  // length of its code.
  uint32_t Decode(uint32_t peek, int& bits) const {
    uint32_t entry = lookup_[peek >> (16 - lookupBits_)];
    if ((entry & kTreeFlag) == 0) {
      bits = static_cast<int>(entry >> 16);
      return entry & 0xFFFF;
    }
    return WalkTree(entry & 0xFFFF, peek, bits);
  }

 private:
  // A lookup entry is symbol | code length << 16, or kTreeFlag | node for longer codes.
  static constexpr uint32_t kTreeFlag = 0x80000000u;
  static constexpr uint16_t kNoChild = 0xFFFF;

  uint32_t WalkTree(uint32_t node, uint32_t peek, int& bits) const;
  bool AddLongCode(uint32_t symbol, uint32_t code, int length, int& nextNode);

  int alphabetSize_;
  int lookupBits_;
  std::vector<uint32_t> lookup_;
  // Tree nodes are numbered from alphabetSize_ on; a child below that number is a symbol.
  std::vector<uint16_t> left_;
  std::vector<uint16_t> right_;
  std::vector<uint8_t> lengths_;
};
