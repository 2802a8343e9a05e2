#pragma once
#include <cstdint>
#include <memory>

#include "platform/env.h"

// A byte stream on one local file, opened by a name relative to the current directory. Every
// operation on a closed stream is harmless and answers 0 (Open false, Close true).
class TransferStream {
 public:
  // Open modes.
  static constexpr int kRead = 0;
  static constexpr int kCreate = 1;  // created or truncated, for writing
  static constexpr int kAppend = 2;  // kept or created; every write goes to the end

  explicit TransferStream(Env* env = CurrentEnv());
  virtual ~TransferStream();
  TransferStream(const TransferStream&) = delete;
  TransferStream& operator=(const TransferStream&) = delete;

  // Closes an open file first. True when a file is open afterwards; any other mode opens none.
  bool Open(const char* name, int mode);
  bool Close();
  bool IsOpen() const { return file_ != nullptr; }

  int32_t Read(void* buffer, int32_t n);
  // Reads up to n bytes from `offset`, one request instead of Seek and Read; the position
  // afterwards is unspecified.
  int32_t ReadAt(int64_t offset, void* buffer, int32_t n);
  int32_t Write(const void* buffer, int32_t n);
  // Origin 0 start, 1 current, 2 end. 0 on success (and with nothing open), -1 when refused.
  int Seek(int32_t offset, int origin);
  // The position; 0 with nothing open.
  int64_t Tell();
  // Forces written data to the disk: true when the system confirms it, false with nothing open.
  bool Flush();
  // The open file, or null; it stays owned by the stream.
  PlatformFile* File() { return file_.get(); }
  // Starts writing what was written so far to the disk without waiting (see PlatformFile).
  void StartWriteBack();

 private:
  Env* env_;
  std::unique_ptr<PlatformFile> file_;
  bool appending_ = false;
};
