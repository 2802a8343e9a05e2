#pragma once
#include <windows.h>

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
  bool Flush() override;

 private:
  HANDLE handle_;
};
