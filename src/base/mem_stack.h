#pragma once
#include <cstdint>

// An arena: pieces are handed out back to back from up to ten chunks, with no header and no
// alignment, and given back only all together.
class MemStack {
 public:
  static constexpr int kMaxChunks = 10;
  static constexpr int32_t kDefaultChunkSize = 65536;

  MemStack() = default;
  ~MemStack() { ReleaseAll(); }
  MemStack(const MemStack&) = delete;
  MemStack& operator=(const MemStack&) = delete;

  // A piece of n bytes, or null when an eleventh chunk would be needed or the heap refuses.
  // Alloc(0) answers null while no chunk exists.
  void* Alloc(int32_t n);
  void Free(void*) {}
  void ReleaseAll();
  void Reset(int32_t chunkSize);
  int32_t GetChunkSize() const { return chunkSize_; }
  // An upper bound of the bytes handed out: (count - 1) * chunkSize + used.
  int32_t UsedTotal() const;

 private:
  bool NewChunk();
  uint8_t* chunks_[kMaxChunks] = {};
  int32_t used_ = 0;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  int32_t chunkSize_ = kDefaultChunkSize;
};
