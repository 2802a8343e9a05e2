#pragma once
#include <cstdint>

// One owned block from g_MemAlloc with its byte size. Never grows by steps: every change of size
// is a fresh allocation of exactly that size, and asking again for the same size is free.
class MemBlock {
 public:
  MemBlock() = default;
  ~MemBlock() { Release(); }
  MemBlock(const MemBlock&) = delete;
  MemBlock& operator=(const MemBlock&) = delete;

  // The same size keeps the block and its contents; otherwise the old block is released and a
  // new one of exactly n bytes taken. Null, with the block left empty, when that fails. An empty
  // block asked for 0 bytes stays empty and gives null; a held block asked for 0 becomes a 0-byte
  // block.
  uint8_t* Resize(int32_t n);
  void Release();
  void Zero();
  void FillBytes(uint8_t value);
  void FillWords16(uint16_t value);
  void FillWords32(uint32_t value);
  uint8_t* Data() const { return data_; }
  int32_t Size() const { return size_; }

 private:
  uint8_t* data_ = nullptr;
  int32_t size_ = 0;
};
