/*
 * Gathers pieces from memory or from a source stream in one buffer, which goes out through
 * WriteOut whenever it fills up. Append and CopyFrom can be mixed, since both continue at `used_`.
 */
#include "pack/stream_write_buffer.h"

#include <algorithm>

#include "base/mem_utils.h"

StreamWriteBuffer::StreamWriteBuffer(PlatformFile* out, int32_t capacity) : out_(out) {
  // Without a file nothing can be written.
  if (out_ != nullptr) buffer_.Resize(capacity);
}

StreamWriteBuffer::StreamWriteBuffer(TransferStream* out, int32_t capacity)
    : StreamWriteBuffer(out->File(), capacity) {}

bool StreamWriteBuffer::WriteOut(const uint8_t* bytes, uint32_t n) {
  while (n > 0) {
    auto piece = static_cast<int32_t>(std::min<uint32_t>(n, INT32_MAX));
    if (out_->Write(bytes, piece) != piece) return false;
    bytes += piece;
    n -= static_cast<uint32_t>(piece);
    writtenSinceWriteBack_ += static_cast<uint32_t>(piece);
    // The count restarts from zero without carrying the excess: writes of 3 MiB trigger this at 9
    // MiB, then at 18.
    if (writtenSinceWriteBack_ >= kWriteBackStep) {
      out_->StartWriteBack();
      writtenSinceWriteBack_ = 0;
    }
  }
  return true;
}

bool StreamWriteBuffer::FlushToStream() {
  if (used_ == 0) return true;
  bool written = WriteOut(buffer_.Data(), used_);
  // Emptied even after a failed write, so a later flush does not send the same bytes again.
  used_ = 0;
  return written;
}

bool StreamWriteBuffer::Append(const uint8_t* bytes, uint32_t n) {
  if (!IsReady()) return false;
  const auto capacity = static_cast<uint32_t>(buffer_.Size());
  while (n > 0) {
    // Large pieces skip the buffer once it is empty: one write, no copy.
    if (used_ == 0 && n >= capacity) return WriteOut(bytes, n);
    // With a capacity of 100, 70 used and 50 to add, 30 bytes fill the buffer and go out, then 20
    // stay in it.
    uint32_t piece = std::min(n, capacity - used_);
    g_MemCopyBytes(buffer_.Data() + used_, bytes, piece);
    used_ += piece;
    bytes += piece;
    n -= piece;
    if (used_ == capacity && !FlushToStream()) return false;
  }
  return true;
}

bool StreamWriteBuffer::CopyFrom(TransferStream* source, uint32_t n) {
  if (!IsReady()) return false;
  const auto capacity = static_cast<uint32_t>(buffer_.Size());
  while (n > 0) {
    uint32_t piece = std::min(n, capacity - used_);
    if (source->Read(buffer_.Data() + used_, static_cast<int32_t>(piece)) !=
        static_cast<int32_t>(piece)) {
      // Pieces read earlier stay in the buffer or the file; this one is not counted.
      return false;
    }
    used_ += piece;
    n -= piece;
    if (used_ == capacity && !FlushToStream()) return false;
  }
  return true;
}
