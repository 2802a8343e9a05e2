#pragma once
#include <cstdint>

#include "base/disk_file.h"
#include "base/mem_block.h"

// A read-only file that is either a disk file or an entry of one of the loaded packs; where Open
// looks follows the process-wide file source. The pack side decodes the entry block by block.
class DataFile {
 public:
  DataFile() = default;
  ~DataFile() { Close(); }
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  int Open(const char* name);
  int32_t Read(void* buffer, int32_t n);
  int32_t Seek(int32_t offset, int origin);
  int32_t Tell() const;
  int32_t Size();
  void Close();

  // Writes the open pack entry, decoded, to a disk file: 1 when all of it was written, or when
  // this file is not a pack entry; 0 otherwise.
  int SaveToDisk(const char* path);
  // The pack list slot of the open entry; -1 when closed or on the disk.
  int32_t PackIndex() const { return packIndex_; }

 private:
  // The pack side; the caller holds the pack list's lock around the first three.
  int OpenEntry(const char* name);
  int32_t ReadEntry(void* buffer, int32_t n);
  int32_t SeekEntry(int32_t offset, int origin);
  int LoadBlock(uint8_t* destination, int32_t block);
  // Tries the current pack list under its lock.
  int OpenFromPacks(const char* name);
  int32_t StoredSize(int32_t block) const;

  DiskFile disk_;
  MemBlock blockBuffer_;
  MemBlock packedBuffer_;
  MemBlock tableBuffer_;
  uint32_t entryStart_ = 0;
  uint32_t entryLength_ = 0;
  uint32_t position_ = 0;
  uint32_t blockOffset_ = 0;
  uint8_t* blockView_ = nullptr;
  int32_t blockCount_ = 0;
  uint8_t* tableView_ = nullptr;  // 16-bit little-endian values, one per block
  int32_t packIndex_ = -1;
};
