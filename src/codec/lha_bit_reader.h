#pragma once
#include <cstddef>
#include <cstdint>

// Reads bits most significant first. The buffer is refilled a word at a time while at least eight
// bytes of the stream remain, byte by byte near its end; bits past the end read as zero, are never
// taken from beyond the caller's buffer, and are counted.
class LhaBitReader {
 public:
  LhaBitReader(const uint8_t* data, size_t size) : next_(data), end_(data + size) { Refill(); }

  // Afterwards at least 56 bits are buffered.
  void Refill() {
    if (end_ - next_ >= 8) {
      uint64_t word = LoadBigEndian64(next_);
      bits_ |= word >> count_;
      next_ += (63 - count_) >> 3;
      count_ |= 56;
    } else {
      RefillNearEnd();
    }
  }

  // The next 16 bits, without taking them.
  uint32_t Peek16() const { return static_cast<uint32_t>(bits_ >> 48); }
  // Takes `count` bits (0 to 16) that the last refill made available.
  void Skip(int count) {
    bits_ <<= count;
    count_ -= count;
  }
  // Takes and returns `count` buffered bits (1 to 16).
  uint32_t TakeBuffered(int count) {
    auto value = static_cast<uint32_t>(bits_ >> (64 - count));
    Skip(count);
    return value;
  }
  // How many of the bits taken so far lay past the end of the stream (and read as zero).
  int64_t BitsTakenPastEnd() const {
    const int64_t past = padded_ * 8 - count_;
    return past > 0 ? past : 0;
  }
  // Takes and returns `count` bits (1 to 16), refilling first when needed.
  uint32_t GetBits(int count) {
    if (count_ < count) Refill();
    return TakeBuffered(count);
  }

 private:
  static uint64_t LoadBigEndian64(const uint8_t* p) {
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value = (value << 8) | p[i];
    return value;
  }
  void RefillNearEnd() {
    while (count_ <= 56) {
      uint64_t byte = 0;
      if (next_ < end_) {
        byte = *next_++;
      } else {
        ++padded_;
      }
      bits_ |= byte << (56 - count_);
      count_ += 8;
    }
  }

  const uint8_t* next_;
  const uint8_t* end_;
  // The buffered bits sit at the top; everything below them is zero.
  uint64_t bits_ = 0;
  int count_ = 0;
  int64_t padded_ = 0;  // zero bytes buffered past the end
};
