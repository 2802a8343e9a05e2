#pragma once
#include <windows.h>

#include <string>

#include "platform/env.h"

// A file opened by CreateFileW; destruction closes the handle.
class Win32File final : public PlatformFile {
 public:
  explicit Win32File(HANDLE handle) : handle_(handle) {}
  ~Win32File() override;
  Win32File(const Win32File&) = delete;
  Win32File& operator=(const Win32File&) = delete;

  int32_t Read(void* buffer, int32_t n) override;
  int32_t Write(const void* buffer, int32_t n) override;
  int32_t ReadAt(int64_t offset, void* buffer, int32_t n) override;
  int64_t Seek(int32_t distance, int origin) override;
  int64_t Size() override;
  bool SetSize(int64_t size) override;
  bool Flush() override;

 private:
  HANDLE handle_;
};

// A new, empty file under `path`, open for writing with the sharing given. A file or a file link
// that stood under the name is removed first, never written through (a link's target stays as it
// was), and the name is then created exclusively, so that anything put there in the meantime
// makes it fail. A folder, a link that stands for one (a directory link, a junction) and a
// read-only file stay: INVALID_HANDLE_VALUE then. So does a file still open elsewhere on a system
// that keeps a removed file's name until its last handle is closed.
HANDLE CreateNewFile(const std::wstring& path, DWORD share);
