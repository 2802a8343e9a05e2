#pragma once
#include <cstdint>

#include "base/disk_file.h"
#include "base/lock_section.h"
#include "base/pack_entry_cursor.h"

// Where DataFile finds and reads pack entries. The packs sit above the base library, so they
// install themselves here (the current pack list does while it exists) and DataFile asks for
// whatever source is installed when it opens a name in the packs.
class PackEntrySource {
 public:
  // Held by DataFile around every OpenEntry, ReadEntry and SeekEntry.
  virtual LockSection& Lock() = 0;
  // Finds the name and prepares the cursor for reading from its start: 1, or 0 with the cursor
  // on no entry.
  virtual int OpenEntry(PackEntryCursor& cursor, const char* name) = 0;
  // Up to n decoded bytes from the position: the count copied, 0 when a block cannot be decoded
  // (the cursor is then back at the entry's start).
  virtual int32_t ReadEntry(PackEntryCursor& cursor, void* buffer, int32_t n) = 0;
  // The new position, or 0 when the block there cannot be decoded.
  virtual int32_t SeekEntry(PackEntryCursor& cursor, int32_t offset, int origin) = 0;
  // Writes the whole decoded entry to a disk file of that name through `output` and closes it:
  // 1 when all of it was written. Takes the lock itself, block by block.
  virtual int SaveEntry(PackEntryCursor& cursor, DiskFile& output, const char* path) = 0;

 protected:
  PackEntrySource() = default;
  ~PackEntrySource() = default;
  PackEntrySource(const PackEntrySource&) = delete;
  PackEntrySource& operator=(const PackEntrySource&) = delete;
};

// The installed source, or null: then every pack attempt of DataFile fails.
PackEntrySource* CurrentPackEntrySource();
// Makes the source the installed one (the latest installed wins).
void InstallPackEntrySource(PackEntrySource* source);
// Clears the installed source when it is this one; leaves another alone.
void RemovePackEntrySource(PackEntrySource* source);
