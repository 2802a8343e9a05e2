#pragma once
#include <cstdint>

#include "base/little_endian.h"

// Reads a deflate bit stream least significant bit first through a 64-bit buffer. Past the end
// of the data it feeds zero bytes and counts them, so a caller can tell whether any bit it used
// was one that the data does not hold.
class DeflateBitReader {
 public:
  DeflateBitReader(const uint8_t* data, uint32_t size) : data_(data), size_(size) {}

  // True while 8 or more bytes of data are left to load, so that RefillFast may run.
  bool HasFastRoom() const { return position_ <= size_ && size_ - position_ >= 8; }

  // Tops the buffer up to at least 56 bits from a whole word of data; HasFastRoom() must hold.
  void RefillFast() { RefillFast(data_, position_, bitCount_, buffer_); }
  // The same on a reader's state held elsewhere (see Resume): 8 bytes at `position` must exist.
  static void RefillFast(const uint8_t* data, uint32_t& position, uint32_t& bitCount,
                         uint64_t& buffer) {
    uint64_t word =
        LoadLE32(data + position) | (static_cast<uint64_t>(LoadLE32(data + position + 4)) << 32);
    buffer |= word << bitCount;
    position += (63 - bitCount) >> 3;
    bitCount |= 56;
  }

  // Tops the buffer up to at least 56 bits.
  void Refill() {
    if (HasFastRoom()) {
      RefillFast();
      return;
    }
    while (bitCount_ <= 56) {
      uint64_t byte = 0;
      if (position_ < size_) {
        byte = data_[position_];
      } else {
        ++zeroBytes_;
      }
      ++position_;
      buffer_ |= byte << bitCount_;
      bitCount_ += 8;
    }
  }

  // The next bits, lowest first; valid for as many bits as the last Refill left.
  uint64_t Peek() const { return buffer_; }
  void Drop(uint32_t n) {
    buffer_ >>= n;
    bitCount_ -= n;
  }
  // Up to 32 bits, refilling as needed.
  uint32_t Take(uint32_t n) {
    if (bitCount_ < n) Refill();
    auto value = static_cast<uint32_t>(buffer_ & ((uint64_t{1} << n) - 1));
    Drop(n);
    return value;
  }

  void AlignToByte() { Drop(bitCount_ & 7); }

  // Skips to the next byte boundary and then over n whole bytes: false when they are not there.
  bool SkipBytes(uint32_t n) {
    AlignToByte();
    uint64_t at = position_ - bitCount_ / 8;
    if (at + n > size_) return false;
    position_ = static_cast<uint32_t>(at + n);
    buffer_ = 0;
    bitCount_ = 0;
    zeroBytes_ = 0;
    return true;
  }

  // The reader's state, for a walk that keeps it in locals through a hot loop: the data, the
  // position of the next byte to load, and the buffered bits. Resume takes the state back.
  const uint8_t* data() const { return data_; }
  uint32_t size() const { return size_; }
  uint32_t position() const { return position_; }
  uint32_t bitCount() const { return bitCount_; }
  uint64_t buffer() const { return buffer_; }
  void Resume(uint32_t position, uint32_t bitCount, uint64_t buffer) {
    position_ = position;
    bitCount_ = bitCount;
    buffer_ = buffer;
  }

  // True once a consumed bit lay beyond the end of the data.
  bool Overrun() const { return zeroBytes_ * 8 > bitCount_; }

 private:
  const uint8_t* data_;
  uint32_t size_;
  uint32_t position_ = 0;
  uint32_t bitCount_ = 0;
  uint32_t zeroBytes_ = 0;
  uint64_t buffer_ = 0;
};
