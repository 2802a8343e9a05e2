/*
 * Wraps a file of the current Env with 32-bit sizes and positions. Each way of opening closes the
 * previous file first and resolves the name; on a closed file, reads and writes return 0 and Seek
 * returns -1.
 */
#include "base/disk_file.h"

#include <string>

#include "base/paths.h"

int DiskFile::OpenRead(const char* name) {
  Close();
  const std::string resolved = ResolvePath(name);
  file_ = CurrentEnv()->OpenRead(resolved.c_str());
  return IsOpen() ? 1 : 0;
}

int DiskFile::Create(const char* name) {
  Close();
  const std::string resolved = ResolvePath(name);
  // A read-only attribute on an existing file would make the creation fail, so it is cleared
  // first.
  CurrentEnv()->SetNormalAttributes(resolved.c_str());
  file_ = CurrentEnv()->Create(resolved.c_str());
  return IsOpen() ? 1 : 0;
}

int DiskFile::OpenAppend(const char* name) {
  Close();
  const std::string resolved = ResolvePath(name);
  CurrentEnv()->SetNormalAttributes(resolved.c_str());
  file_ = CurrentEnv()->OpenAlways(resolved.c_str());
  if (!IsOpen()) return 0;
  // Origin 2 is the end of the file, so writing continues after the existing content and position_
  // starts there.
  Seek(0, 2);
  return 1;
}

void DiskFile::Close() {
  file_.reset();
  size_ = 0;
  position_ = 0;
}

int32_t DiskFile::Read(void* buffer, int32_t n) {
  if (!IsOpen()) return 0;
  int32_t got = file_->Read(buffer, n);
  position_ += got;
  return got;
}

int32_t DiskFile::Write(const void* buffer, int32_t n) {
  if (!IsOpen()) return 0;
  int32_t put = file_->Write(buffer, n);
  position_ += put;
  return put;
}

int32_t DiskFile::Seek(int32_t offset, int origin) {
  if (!IsOpen()) return -1;
  int64_t position = file_->Seek(offset, origin);
  // Positions past INT32_MAX do not fit the return type and are reported as failure, leaving
  // position_ unchanged.
  if (position < 0 || position > INT32_MAX) return -1;
  position_ = static_cast<int32_t>(position);
  return position_;
}

int32_t DiskFile::Size() {
  if (!IsOpen()) return 0;
  // Zero doubles as not asked yet, so an empty file is asked again on each call.
  if (size_ == 0) {
    int64_t size = file_->Size();
    size_ = size < 0 ? 0 : static_cast<int32_t>(static_cast<uint32_t>(size));
  }
  return size_;
}

bool DiskFile::Flush() { return IsOpen() && file_->Flush(); }
