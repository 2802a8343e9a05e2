#pragma once
#include <cstdint>
#include <memory>

#include "platform/env.h"
#include "platform/mem_file_contents.h"

// A file of the in-memory environment opened for reading or for writing only, as the system's
// access modes allow. Flush makes the bytes durable when the contents are tracked.
class MemFile final : public PlatformFile {
 public:
  // Writes stop at this size, as on a full disk.
  static constexpr int64_t kMaxSize = int64_t{1} << 30;

  MemFile(std::shared_ptr<MemFileContents> contents, bool write)
      : contents_(std::move(contents)), write_(write) {}

  int32_t Read(void* buffer, int32_t n) override;
  int32_t ReadAt(int64_t offset, void* buffer, int32_t n) override;
  int32_t Write(const void* buffer, int32_t n) override;
  int64_t Seek(int32_t distance, int origin) override;
  int64_t Size() override;
  // Only through a handle open for writing, and not beyond kMaxSize.
  bool SetSize(int64_t size) override;
  bool Flush() override;

 private:
  std::shared_ptr<MemFileContents> contents_;
  bool write_;
  int64_t position_ = 0;
};
