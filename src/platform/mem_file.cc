/*
 * Moves bytes between callers' buffers and contents that several handles may share, holding the
 * contents' mutex during each copy. The position belongs to one handle: Read, Write and Seek move
 * it, ReadAt leaves it alone. Refused transfers return 0.
 */
#include "platform/mem_file.h"

#include <algorithm>
#include <cstring>

int32_t MemFile::Read(void* buffer, int32_t n) {
  const int32_t got = ReadAt(position_, buffer, n);
  position_ += got;
  return got;
}

int32_t MemFile::ReadAt(int64_t offset, void* buffer, int32_t n) {
  // A file opened for writing cannot be read, as with the system's write-only access.
  if (write_ || n <= 0 || offset < 0) return 0;
  std::lock_guard<std::mutex> lock(contents_->mutex);
  const auto size = static_cast<int64_t>(contents_->bytes.size());
  if (offset >= size) return 0;
  // Cuts the request at the end: with 10 bytes held, offset 8 and n 5 give 2.
  const int32_t count = static_cast<int32_t>(std::min<int64_t>(n, size - offset));
  std::memcpy(buffer, contents_->bytes.data() + offset, static_cast<size_t>(count));
  return count;
}

int32_t MemFile::Write(const void* buffer, int32_t n) {
  if (!write_ || n <= 0 || position_ >= kMaxSize) return 0;
  const int32_t count = static_cast<int32_t>(std::min<int64_t>(n, kMaxSize - position_));
  std::lock_guard<std::mutex> lock(contents_->mutex);
  std::string& bytes = contents_->bytes;
  const auto end = static_cast<size_t>(position_ + count);
  // Seek may have gone past the end: with 4 bytes held, 2 written at position 6 make 8, and bytes
  // 4 and 5 are zero.
  if (end > bytes.size()) bytes.resize(end, '\0');
  std::memcpy(bytes.data() + position_, buffer, static_cast<size_t>(count));
  position_ += count;
  return count;
}

int64_t MemFile::Seek(int32_t distance, int origin) {
  int64_t base = 0;
  if (origin == 1) {
    base = position_;
  } else if (origin == 2) {
    // Size() locks the mutex, which is not recursive, so it must not be held here.
    base = Size();
  } else if (origin != 0) {
    return -1;
  }
  if (base + distance < 0) return -1;
  position_ = base + distance;
  return position_;
}

int64_t MemFile::Size() {
  std::lock_guard<std::mutex> lock(contents_->mutex);
  return static_cast<int64_t>(contents_->bytes.size());
}

bool MemFile::SetSize(int64_t size) {
  if (!write_ || size < 0 || size > kMaxSize) return false;
  std::lock_guard<std::mutex> lock(contents_->mutex);
  // The position stays put, so a later Write beyond a shortened end fills the gap with zeros.
  contents_->bytes.resize(static_cast<size_t>(size), '\0');
  return true;
}

bool MemFile::Flush() {
  // As fsync: whatever the access, all of the file's bytes, written through any name or handle.
  std::lock_guard<std::mutex> lock(contents_->mutex);
  if (contents_->tracked) contents_->durableBytes = contents_->bytes;
  return true;
}
