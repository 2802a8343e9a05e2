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

bool Win32File::SetSize(int64_t size) {
  if (size < 0) return false;
  LARGE_INTEGER end;
  end.QuadPart = size;
  return ::SetFilePointerEx(handle_, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(handle_);
}

bool Win32File::Flush() { return ::FlushFileBuffers(handle_) != 0; }

HANDLE CreateNewFile(const std::wstring& path, DWORD share) {
  // The attributes of the name itself: a link in the last component is not followed.
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    // A link to a folder carries the folder attribute too; DeleteFileW would refuse it as well.
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
      return INVALID_HANDLE_VALUE;
    // DeleteFileW removes a link itself, never its target.
    if (!::DeleteFileW(path.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND)
      return INVALID_HANDLE_VALUE;
  }
  // CREATE_NEW fails on any name that exists again; a reparse point is never followed.
  return ::CreateFileW(path.c_str(), GENERIC_WRITE, share, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}
