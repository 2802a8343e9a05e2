// The pack side of DataFile: entries of the current pack list, read block by block.
#include "base/data_file.h"

// Placeholder until the pack list exists: no pack is ever found.
int DataFile::OpenFromPacks(const char*) { return 0; }
int DataFile::OpenEntry(const char*) { return 0; }
int32_t DataFile::ReadEntry(void*, int32_t) { return 0; }
int32_t DataFile::SeekEntry(int32_t, int) { return 0; }
int DataFile::LoadBlock(uint8_t*, int32_t) { return 0; }
int32_t DataFile::StoredSize(int32_t) const { return 0; }

int32_t DataFile::Read(void* buffer, int32_t n) {
  if (packIndex_ < 0) return disk_.Read(buffer, n);
  return ReadEntry(buffer, n);
}

int32_t DataFile::Seek(int32_t offset, int origin) {
  if (packIndex_ < 0) return disk_.Seek(offset, origin);
  return SeekEntry(offset, origin);
}

int DataFile::SaveToDisk(const char*) { return packIndex_ < 0 ? 1 : 0; }
