#include "platform/win32/win32_file.h"

Win32File::~Win32File() { ::CloseHandle(handle_); }

int32_t Win32File::Read(void* buffer, int32_t n) {
  if (n <= 0) return 0;
  int32_t total = 0;
  auto* out = static_cast<char*>(buffer);
  while (total < n) {
    DWORD got = 0;
    if (!::ReadFile(handle_, out + total, static_cast<DWORD>(n - total), &got, nullptr) || got == 0)
      break;
    total += static_cast<int32_t>(got);
  }
  return total;
}

int32_t Win32File::ReadAt(int64_t offset, void* buffer, int32_t n) {
  if (n <= 0 || offset < 0) return 0;
  int32_t total = 0;
  auto* out = static_cast<char*>(buffer);
  while (total < n) {
    // A synchronous handle reads at the offset of the OVERLAPPED structure.
    OVERLAPPED at = {};
    const auto position = static_cast<uint64_t>(offset + total);
    at.Offset = static_cast<DWORD>(position);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    DWORD got = 0;
    if (!::ReadFile(handle_, out + total, static_cast<DWORD>(n - total), &got, &at) || got == 0)
      break;
    total += static_cast<int32_t>(got);
  }
  return total;
}

int32_t Win32File::Write(const void* buffer, int32_t n) {
  if (n <= 0) return 0;
  int32_t total = 0;
  const auto* in = static_cast<const char*>(buffer);
  while (total < n) {
    DWORD put = 0;
    if (!::WriteFile(handle_, in + total, static_cast<DWORD>(n - total), &put, nullptr) || put == 0)
      break;
    total += static_cast<int32_t>(put);
  }
  return total;
}

int64_t Win32File::Seek(int32_t distance, int origin) {
  const DWORD method = origin == 0   ? FILE_BEGIN
                       : origin == 1 ? FILE_CURRENT
                       : origin == 2 ? FILE_END
                                     : MAXDWORD;
  if (method == MAXDWORD) return -1;
  LARGE_INTEGER move;
  move.QuadPart = distance;
  LARGE_INTEGER position;
  if (!::SetFilePointerEx(handle_, move, &position, method)) return -1;
  return position.QuadPart;
}

int64_t Win32File::Size() {
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(handle_, &size)) return -1;
  return size.QuadPart;
}

bool Win32File::Flush() { return ::FlushFileBuffers(handle_) != 0; }
