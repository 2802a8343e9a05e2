/*
 * Keeps the pointer and the size in step, so that a null pointer goes with size 0 and the fill
 * methods do nothing on an empty block.
 */
#include "base/mem_block.h"

#include "base/mem_alloc.h"
#include "base/mem_utils.h"

uint8_t* MemBlock::Resize(int32_t n) {
  if (n == size_) return data_;
  Release();
  // The old contents are already gone here, even if this allocation fails.
  auto* block = static_cast<uint8_t*>(g_MemAlloc(n));
  if (block == nullptr) return nullptr;
  data_ = block;
  size_ = n;
  return data_;
}

void MemBlock::Release() {
  if (data_ != nullptr) g_MemFree(data_);
  data_ = nullptr;
  size_ = 0;
}

void MemBlock::Zero() {
  if (data_ != nullptr) g_MemClear(data_, size_);
}
void MemBlock::FillBytes(uint8_t value) {
  if (data_ != nullptr) g_MemFillBytes(data_, size_, value);
}
void MemBlock::FillWords16(uint16_t value) {
  // Only whole words are filled: of 7 bytes the last one keeps its value.
  if (data_ != nullptr) g_MemFillWords16(data_, size_ / 2, value);
}
void MemBlock::FillWords32(uint32_t value) {
  if (data_ != nullptr) g_MemFillWords32(data_, size_ / 4, value);
}
