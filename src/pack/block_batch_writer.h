#pragma once
#include <cstdint>

#include "base/disk_file.h"
#include "base/mem_block.h"

// Writes blocks of up to 65,536 bytes to an open DiskFile, gathered four at a time: the system
// writes a few large pieces for much less than many small ones. One run: Begin, then NextBuffer
// and Submit for each block, then Finish. The buffer is held only during a run.
class BlockBatchWriter {
 public:
  static constexpr int32_t kBlockSize = 65536;
  static constexpr int32_t kBatchSize = 4 * kBlockSize;

  BlockBatchWriter() = default;
  ~BlockBatchWriter() { Finish(); }
  BlockBatchWriter(const BlockBatchWriter&) = delete;
  BlockBatchWriter& operator=(const BlockBatchWriter&) = delete;

  // Starts a run that writes to `file`, which must stay open until Finish. False when a run is
  // going on or the buffer cannot be had.
  bool Begin(DiskFile& file);
  // Room for the next block, kBlockSize bytes; null outside a run and after a write came up short
  // (the caller should stop there).
  uint8_t* NextBuffer();
  // Adds the first `length` bytes of the room last given by NextBuffer to the file's bytes.
  void Submit(int32_t length);
  // Writes what is still gathered and ends the run. True when every byte submitted since Begin
  // was written.
  bool Finish();

 private:
  void WriteGathered();

  DiskFile* file_ = nullptr;
  MemBlock buffer_;
  int32_t fill_ = 0;
  bool inRun_ = false;
  bool failed_ = false;
};
