#include "codec/lha_block_writer.h"

#include <algorithm>

namespace {
// Bit length of distance - 1: the position symbol.
int BitLength(uint32_t value) {
  int bits = 0;
  for (; value != 0; value >>= 1) ++bits;
  return bits;
}
// Trailing zero lengths are not sent.
int SentLengthCount(const uint8_t* lengths, int alphabetSize) {
  int count = alphabetSize;
  while (count > 0 && lengths[count - 1] == 0) --count;
  return count;
}
constexpr int kNoZeroCount = -1;
}  // namespace

LhaBlockWriter::LhaBlockWriter() : buffer_(kBufferSize, 0) {}

void LhaBlockWriter::Start(uint8_t* out) {
  bits_.Start(out);
  charFrequencies_.fill(0);
  positionFrequencies_.fill(0);
  bufferPos_ = 0;
  flagPos_ = 0;
  flagMask_ = 0;
  buffer_[0] = 0;
}

void LhaBlockWriter::BeginItem() {
  flagMask_ >>= 1;
  if (flagMask_ != 0) return;
  flagMask_ = 0x80;
  if (bufferPos_ >= kBlockCut) {
    SendBlock();
    bufferPos_ = 0;
  }
  flagPos_ = bufferPos_++;
  buffer_[flagPos_] = 0;
}

void LhaBlockWriter::AddLiteral(uint8_t byte) {
  BeginItem();
  buffer_[bufferPos_++] = byte;
  ++charFrequencies_[byte];
}

void LhaBlockWriter::AddMatch(int length, int distanceMinusOne) {
  BeginItem();
  buffer_[flagPos_] |= flagMask_;
  buffer_[bufferPos_++] = static_cast<uint8_t>(length - kLhaMinMatch);
  buffer_[bufferPos_++] = static_cast<uint8_t>(distanceMinusOne >> 8);
  buffer_[bufferPos_++] = static_cast<uint8_t>(distanceMinusOne);
  ++charFrequencies_[length + kLhaMatchSymbolBase];
  ++positionFrequencies_[BitLength(static_cast<uint32_t>(distanceMinusOne))];
}

size_t LhaBlockWriter::Finish() {
  SendBlock();
  bits_.Close();
  return bits_.BytesWritten();
}

void LhaBlockWriter::SendBlock() {
  int root = builder_.Build(kLhaCharAlphabet, charFrequencies_.data(), charLengths_.data(),
                            charCodes_.data());
  uint32_t itemCount = charFrequencies_[root];
  bits_.PutBits(kLhaItemCountBits, itemCount);
  if (root >= kLhaCharAlphabet) {
    CountCodeLengthFrequencies();
    int tableRoot = builder_.Build(kLhaCodeLengthAlphabet, tableFrequencies_.data(),
                                   tableLengths_.data(), tableCodes_.data());
    if (tableRoot >= kLhaCodeLengthAlphabet) {
      WriteCodeLengthTable(tableLengths_.data(), kLhaCodeLengthAlphabet, kLhaCodeLengthCountBits,
                           3);
    } else {
      bits_.PutBits(kLhaCodeLengthCountBits, 0);
      bits_.PutBits(kLhaCodeLengthCountBits, static_cast<uint32_t>(tableRoot));
    }
    WriteCharLengths();
  } else {
    bits_.PutBits(kLhaCodeLengthCountBits, 0);
    bits_.PutBits(kLhaCodeLengthCountBits, 0);
    bits_.PutBits(kLhaCharCountBits, 0);
    bits_.PutBits(kLhaCharCountBits, static_cast<uint32_t>(root));
  }

  root = builder_.Build(kLhaPositionAlphabet, positionFrequencies_.data(), tableLengths_.data(),
                        tableCodes_.data());
  if (root >= kLhaPositionAlphabet) {
    WriteCodeLengthTable(tableLengths_.data(), kLhaPositionAlphabet, kLhaPositionCountBits,
                         kNoZeroCount);
  } else {
    bits_.PutBits(kLhaPositionCountBits, 0);
    bits_.PutBits(kLhaPositionCountBits, static_cast<uint32_t>(root));
  }

  WriteItems(itemCount);
  std::fill_n(charFrequencies_.begin(), kLhaCharAlphabet, 0);
  std::fill_n(positionFrequencies_.begin(), kLhaPositionAlphabet, 0);
}

// Counts the code-length symbols exactly as WriteCharLengths will send them.
void LhaBlockWriter::CountCodeLengthFrequencies() {
  tableFrequencies_.fill(0);
  ForEachCharLengthSymbol([this](int symbol, int, uint32_t) { ++tableFrequencies_[symbol]; });
}

// Lengths 0-6 take 3 bits; a length k of 7 or more takes k - 4 one bits and a zero. The code-length
// code has, after its third length, 2 bits telling how many of the next lengths (up to symbol 5)
// are zero; those are then skipped.
void LhaBlockWriter::WriteCodeLengthTable(const uint8_t* lengths, int alphabetSize, int countBits,
                                          int zeroCountAfter) {
  int count = SentLengthCount(lengths, alphabetSize);
  bits_.PutBits(countBits, static_cast<uint32_t>(count));
  for (int i = 0; i < count;) {
    int length = lengths[i++];
    if (length <= 6) {
      bits_.PutBits(3, static_cast<uint32_t>(length));
    } else {
      bits_.PutBits(length - 3, (1u << (length - 3)) - 2);
    }
    if (i == zeroCountAfter) {
      while (i < 6 && lengths[i] == 0) ++i;
      bits_.PutBits(2, static_cast<uint32_t>(i - 3));
    }
  }
}

// Zero runs: 1 or 2 as that many symbols 0; 3-18 as symbol 1 and 4 bits; exactly 19 as symbol 0
// and then symbol 1 with 4 bits 15; 20 or more as symbol 2 and 9 bits. A length k is symbol k + 2.
// Calls emit(symbol, extra bit count, extra bits) for each code-length symbol in stream order.
template <typename Emit>
void LhaBlockWriter::ForEachCharLengthSymbol(Emit emit) const {
  int count = SentLengthCount(charLengths_.data(), kLhaCharAlphabet);
  for (int i = 0; i < count;) {
    int length = charLengths_[i++];
    if (length != 0) {
      emit(length + 2, 0, 0);
      continue;
    }
    int run = 1;
    while (i < count && charLengths_[i] == 0) {
      ++i;
      ++run;
    }
    if (run <= 2) {
      for (int k = 0; k < run; ++k) emit(0, 0, 0);
    } else if (run <= 18) {
      emit(1, 4, static_cast<uint32_t>(run - 3));
    } else if (run == 19) {
      emit(0, 0, 0);
      emit(1, 4, 15);
    } else {
      emit(2, kLhaCharCountBits, static_cast<uint32_t>(run - 20));
    }
  }
}

void LhaBlockWriter::WriteCharLengths() {
  bits_.PutBits(kLhaCharCountBits,
                static_cast<uint32_t>(SentLengthCount(charLengths_.data(), kLhaCharAlphabet)));
  ForEachCharLengthSymbol([this](int symbol, int extraBits, uint32_t extra) {
    PutTableCode(symbol);
    if (extraBits > 0) bits_.PutBits(extraBits, extra);
  });
}

// The position code is in tableLengths_ / tableCodes_ by now.
void LhaBlockWriter::WriteItems(uint32_t itemCount) {
  size_t pos = 0;
  uint8_t flags = 0;
  for (uint32_t i = 0; i < itemCount; ++i) {
    if (i % 8 == 0) {
      flags = buffer_[pos++];
    } else {
      flags = static_cast<uint8_t>(flags << 1);
    }
    if ((flags & 0x80) == 0) {
      PutCharCode(buffer_[pos++]);
      continue;
    }
    PutCharCode(buffer_[pos++] + 256);
    uint32_t distanceMinusOne = static_cast<uint32_t>(buffer_[pos] << 8 | buffer_[pos + 1]);
    pos += 2;
    int positionSymbol = BitLength(distanceMinusOne);
    PutTableCode(positionSymbol);
    if (positionSymbol >= 2) bits_.PutBits(positionSymbol - 1, distanceMinusOne);
  }
}
