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
  // Where a block is decoded to: room for a whole block (kPackBlockSize bytes), or null to stop.
  using Room = std::function<uint8_t*()>;
  // As Decode, each block decoded straight into the room `room` gives before it goes to `sink`:
  // false also when the room gives none.
  bool DecodeInto(PackFile& pack, const PackIndexEntry& entry, const Room& room, const Sink& sink);
  // Reads the entry's block table alone: false when the pack does not hold it whole.
  bool ReadTable(PackFile& pack, const PackIndexEntry& entry);

 private:
  // Decodes into the room given, or into the decoder's own block buffer without one.
  bool DecodeBlocks(PackFile& pack, const PackIndexEntry& entry, const Room* room, const Sink& sink,
                    bool* hasPackedBlock);

  MemBlock table_;
  MemBlock packed_;
  MemBlock plain_;
};
