#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Reads an -lh5- stream bit by bit into its blocks and items, independently of the codec's
// table-driven decoder, so that tests can check what the encoder chose item by item.
struct LhaItem {
  bool isMatch = false;
  uint8_t literal = 0;
  int length = 0;    // matches: 3 to 256
  int distance = 0;  // matches: 1 to 8,192
  bool operator==(const LhaItem&) const = default;
};

struct LhaBlock {
  std::vector<LhaItem> items;
  std::vector<uint8_t> charLengths;      // 510 code lengths; empty when sent as one symbol
  std::vector<uint8_t> positionLengths;  // 14 code lengths; empty when sent as one symbol
};

struct LhaParse {
  std::vector<LhaBlock> blocks;
  std::string error;  // empty when every block parsed
  // Bits read in all, and the bits left in the stream after the last block.
  size_t bitsRead = 0;
  size_t bitsLeft = 0;
};

LhaItem LhaLiteral(uint8_t byte);
LhaItem LhaMatch(int length, int distance);
// Parses blocks until `plainLength` bytes are covered by their items.
LhaParse ParseLhaStream(const std::vector<uint8_t>& stream, size_t plainLength);
