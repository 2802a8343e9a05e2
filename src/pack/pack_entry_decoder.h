#pragma once
#include <cstdint>
#include <functional>

#include "base/mem_block.h"
#include "pack/pack_file.h"

// Reads entries of a pack block by block and decodes them, with buffers kept from one entry to
// the next: a whole entry never has to fit in memory.
class PackEntryDecoder {
 public:
  // Hands a block's plain bytes on, in entry order.
  using Sink = std::function<void(const uint8_t* plain, uint32_t length)>;

  // False when the buffers cannot be had.
  bool Init();
  // Reads and decodes every block of `entry`, each one to `sink` (when given): false at the first
  // block that cannot be read or decoded. `hasPackedBlock` (when given) is set when a block needs
  // the pack's codec.
  bool Decode(PackFile& pack, const PackIndexEntry& entry, const Sink& sink,
              bool* hasPackedBlock = nullptr);
  // Reads the entry's block table alone: false when the pack does not hold it whole.
  bool ReadTable(PackFile& pack, const PackIndexEntry& entry);

 private:
  MemBlock table_;
  MemBlock packed_;
  MemBlock plain_;
};
