#pragma once
#include <cstddef>
#include <cstdint>

// Writes bits most significant first into a caller's buffer that is known to be large enough.
// Whole bytes go out as soon as they are complete; a partial byte waits for more bits.
class LhaBitWriter {
 public:
  void Start(uint8_t* out) {
    out_ = out;
    written_ = 0;
    pending_ = 0;
    pendingBits_ = 0;
  }

  // The low `count` bits of value (count 0 to 32).
  void PutBits(int count, uint32_t value) {
    uint64_t mask = (uint64_t{1} << count) - 1;
    pending_ = (pending_ << count) | (value & mask);
    pendingBits_ += count;
    while (pendingBits_ >= 8) {
      pendingBits_ -= 8;
      out_[written_++] = static_cast<uint8_t>(pending_ >> pendingBits_);
    }
  }

  // The closing 7 zero bits: they complete a partial byte that holds real bits, and whatever
  // is still pending afterwards is dropped.
  void Close() {
    PutBits(7, 0);
    pending_ = 0;
    pendingBits_ = 0;
  }

  size_t BytesWritten() const { return written_; }

 private:
  uint8_t* out_ = nullptr;
  size_t written_ = 0;
  uint64_t pending_ = 0;
  int pendingBits_ = 0;
};
