#pragma once
#include <cstdint>

#include "base/mem_block.h"
#include "pack/transfer_stream.h"
#include "platform/env.h"

// Collects output in one fixed buffer and hands it to a file in large sequential writes, so
// that small records never become small writes. Bytes still in the buffer are lost unless
// FlushToStream is called. Every kWriteBackStep bytes handed over it asks the file to start
// writing them to the disk, so that a final flush of the file has little left to wait for.
class StreamWriteBuffer {
 public:
  static constexpr uint32_t kWriteBackStep = 8 << 20;

  // Writes to the file (not owned), or to the file a stream has open at construction; either way
  // at the file's own position (a stream opened to append must stand at its end).
  StreamWriteBuffer(PlatformFile* out, int32_t capacity);
  StreamWriteBuffer(TransferStream* out, int32_t capacity);
  StreamWriteBuffer(const StreamWriteBuffer&) = delete;
  StreamWriteBuffer& operator=(const StreamWriteBuffer&) = delete;

  // False when the buffer could not be obtained.
  bool IsReady() const { return buffer_.Data() != nullptr; }
  bool Append(const uint8_t* bytes, uint32_t n);
  // Moves n bytes from the source's position through the buffer; false on a short read.
  bool CopyFrom(TransferStream* source, uint32_t n);
  // Writes what the buffer holds; false when the file took less.
  bool FlushToStream();

 private:
  bool WriteOut(const uint8_t* bytes, uint32_t n);

  PlatformFile* out_;
  MemBlock buffer_;
  uint32_t used_ = 0;
  uint32_t writtenSinceWriteBack_ = 0;
};
