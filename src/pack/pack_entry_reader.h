#pragma once
#include <cstdint>

#include "base/disk_file.h"
#include "base/pack_entry_cursor.h"

class PackList;

// Reads one pack entry of a pack list for a DataFile, whose place in the entry the cursor keeps:
// it decodes block by block, caches one decoded block in the cursor and walks the entry's block
// table to position. The caller holds the list's lock around Open, Read and Seek.
class PackEntryReader {
 public:
  PackEntryReader(PackList& list, PackEntryCursor& cursor) : list_(list), cursor_(cursor) {}

  // Finds the name in the list (its slot becomes the list's current one) and reads the entry's
  // block table: 1, or 0 with the cursor on no entry. An empty entry cannot be opened.
  int Open(const char* name);
  int32_t Read(void* buffer, int32_t n);
  int32_t Seek(int32_t offset, int origin);
  // Writes the whole decoded entry to a new disk file through `output`, taking the list's lock
  // block by block; the read position and the cached block stay as they were.
  int SaveToDisk(DiskFile& output, const char* path);

 private:
  // Decodes block `block`, which starts at the cursor's blockOffset, into the destination.
  int LoadBlock(uint8_t* destination, int32_t block);
  uint32_t StoredSize(int32_t block) const;
  // After a block that cannot be decoded: back at the entry's start.
  int32_t Rewind();

  PackList& list_;
  PackEntryCursor& cursor_;
};
