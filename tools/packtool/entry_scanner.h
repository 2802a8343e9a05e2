#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pack/pack_file.h"

// Reads one entry of a pack by its index record: its block table, its stored size and its
// decoded bytes, saying exactly what is wrong with a damaged one.
class EntryScanner {
 public:
  explicit EntryScanner(PackFile& pack) : pack_(pack) {}

  // Reads the entry's block table; false with the cause when it cannot be read in full.
  bool ReadTable(const PackIndexEntry& entry, std::string* error);
  uint32_t BlockCount() const { return static_cast<uint32_t>(table_.size() / 2); }
  uint32_t RawBlocks() const;
  // The table and the blocks as the pack stores them.
  uint64_t StoredLength() const;
  // Decodes every block (after ReadTable) and appends the plain bytes, or, with a null `plain`,
  // only checks them; false with the failing block and the cause.
  bool Decode(std::string* plain, std::string* error);

 private:
  PackFile& pack_;
  PackIndexEntry entry_{};
  std::vector<uint8_t> table_;  // 16-bit little-endian values, one per block
  std::vector<uint8_t> packed_;
  std::vector<uint8_t> plainBlock_;
};
