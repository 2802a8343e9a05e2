#pragma once
#include <cstdint>

#include "base/mem_block.h"

// Where a DataFile stands in a pack entry: the entry's place in its pack, the read position and
// the buffers the pack side reads through. The DataFile owns it; the pack entry source fills and
// moves it.
struct PackEntryCursor {
  // Releases the buffers and leaves the cursor on no entry.
  void Release() {
    blockBuffer.Release();
    packedBuffer.Release();
    tableBuffer.Release();
    blockView = nullptr;
    tableView = nullptr;
    packIndex = -1;
  }

  MemBlock blockBuffer;      // one decoded block, 65,536 bytes
  MemBlock packedBuffer;     // one packed block as read from the pack
  MemBlock tableBuffer;      // the entry's block table
  uint32_t entryStart = 0;   // pack offset of the first block, just after the table
  uint32_t entryLength = 0;  // plain length
  uint32_t position = 0;     // read position in the entry
  // Pack offset of the block that holds `position` (of the block starting there at a block
  // boundary).
  uint32_t blockOffset = 0;
  uint8_t* blockView = nullptr;
  int32_t blockCount = 0;
  uint8_t* tableView = nullptr;  // 16-bit little-endian values, one per block
  int32_t packIndex = -1;        // slot of the pack that holds the entry; -1 on no entry
};
