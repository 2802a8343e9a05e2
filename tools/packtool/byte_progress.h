#pragma once
#include <cstdint>

#include "progress_bar.h"

// Progress over a known number of bytes to read, shown on the terminal's progress bar.
class ByteProgress {
 public:
  explicit ByteProgress(uint64_t total) : total_(total) {}
  void Add(uint64_t bytes) {
    done_ += bytes;
    // In KiB, so that the bar's 32-bit counts reach far enough.
    bar_.Show(static_cast<uint32_t>(done_ >> 10), static_cast<uint32_t>(total_ >> 10));
  }

 private:
  ProgressBar bar_;
  uint64_t total_;
  uint64_t done_ = 0;
};
