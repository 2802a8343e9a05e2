/*
 * Hands out pieces by moving used_ through the newest chunk and takes another chunk when a piece
 * does not fit, leaving the rest of the previous one unused. Pieces stay valid until ReleaseAll,
 * Reset or destruction.
 */
#include "base/mem_stack.h"

#include "base/debug_output.h"
#include "base/mem_alloc.h"

void* MemStack::Alloc(int32_t n) {
  if (n < 0) return nullptr;
  // Without a chunk, chunks_[count_ - 1] below would index before the array.
  if (n == 0 && count_ == 0) return nullptr;
  // Makes sure a new chunk can hold the piece. The larger size stays for later chunks until Reset.
  if (chunkSize_ < n) chunkSize_ = n;
  if (static_cast<int64_t>(used_) + n > capacity_ && !NewChunk()) return nullptr;
  uint8_t* piece = chunks_[count_ - 1] + used_;
  used_ += n;
  return piece;
}

bool MemStack::NewChunk() {
  if (count_ >= kMaxChunks) {
    ErrorBox("MemStack : Chunk over flow");
    return false;
  }
  auto* chunk = static_cast<uint8_t*>(g_MemAlloc(chunkSize_));
  if (chunk == nullptr) return false;
  chunks_[count_++] = chunk;
  used_ = 0;
  capacity_ = chunkSize_;
  return true;
}

void MemStack::ReleaseAll() {
  for (int i = 0; i < count_; ++i) {
    g_MemFree(chunks_[i]);
    chunks_[i] = nullptr;
  }
  used_ = 0;
  capacity_ = 0;
  count_ = 0;
}

void MemStack::Reset(int32_t chunkSize) {
  ReleaseAll();
  chunkSize_ = chunkSize;
}

int32_t MemStack::UsedTotal() const {
  // chunkSize_ only grows while chunks exist, so no earlier chunk is larger than it. Two chunks of
  // 65536 with 100 bytes used give 65636.
  if (count_ == 0) return 0;
  // Large chunks could pass 32 bits; the bound then stays at the largest value.
  const int64_t total = static_cast<int64_t>(count_ - 1) * chunkSize_ + used_;
  return total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
}
