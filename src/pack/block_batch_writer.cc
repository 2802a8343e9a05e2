/*
 * Gathers blocks in one buffer, writes it out once a full block might no longer fit, and remembers
 * a short write until Finish.
 */
#include "pack/block_batch_writer.h"

bool BlockBatchWriter::Begin(DiskFile& file) {
  if (inRun_ || buffer_.Resize(kBatchSize) == nullptr) return false;
  file_ = &file;
  fill_ = 0;
  failed_ = false;
  inRun_ = true;
  return true;
}

uint8_t* BlockBatchWriter::NextBuffer() {
  if (!inRun_ || failed_) return nullptr;
  return buffer_.Data() + fill_;
}

void BlockBatchWriter::Submit(int32_t length) {
  if (!inRun_ || failed_ || length < 0 || length > kBlockSize) return;
  fill_ += length;
  // Four full blocks leave 0 bytes and trigger the write; three full ones and a single byte leave
  // 65,535 and do so too.
  if (kBatchSize - fill_ < kBlockSize) WriteGathered();
}

bool BlockBatchWriter::Finish() {
  if (!inRun_) return false;
  WriteGathered();
  inRun_ = false;
  file_ = nullptr;
  buffer_.Release();
  return !failed_;
}

void BlockBatchWriter::WriteGathered() {
  // After a short write nothing more is written.
  if (fill_ > 0 && !failed_ && file_->Write(buffer_.Data(), fill_) != fill_) failed_ = true;
  fill_ = 0;
}
