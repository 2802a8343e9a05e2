#pragma once
#include <cstdint>
#include <memory>

#include "platform/env.h"

// One file on the disk with a tracked position and a cached size. Names are resolved with
// ResolvePath. Every operation on a closed file is harmless and says so by its result.
class DiskFile {
 public:
  DiskFile() = default;
  ~DiskFile() = default;
  DiskFile(const DiskFile&) = delete;
  DiskFile& operator=(const DiskFile&) = delete;

  int OpenRead(const char* name);
  // Clears the attributes, then creates or truncates the file for writing.
  int Create(const char* name);
  // As Create, but an existing file keeps its contents; the position is at its end.
  int OpenAppend(const char* name);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }

  int32_t Read(void* buffer, int32_t n);
  int32_t Write(const void* buffer, int32_t n);
  // The new position, or -1 (also when closed).
  int32_t Seek(int32_t offset, int origin);
  int32_t Tell() const { return IsOpen() ? position_ : -1; }
  // The size as first asked from the system; writes do not update it until the file is closed.
  int32_t Size();
  // Forces written data to the disk.
  bool Flush();

 private:
  std::unique_ptr<PlatformFile> file_;
  int32_t size_ = 0;
  int32_t position_ = 0;
};
