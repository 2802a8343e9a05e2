#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "codec/lha_bit_writer.h"
#include "codec/lha_code_builder.h"
#include "codec/lha_stream_format.h"

// Collects the encoder's items in a compact block buffer until the block is full, then builds the
// block's codes from the item frequencies and writes the block: header, code tables, items.
class LhaBlockWriter {
 public:
  LhaBlockWriter();

  // Starts a stream into `out`, which must have room for all of it.
  void Start(uint8_t* out);
  void AddLiteral(uint8_t byte);
  // length 3-256; distance - 1 in 0-8,191.
  void AddMatch(int length, int distanceMinusOne);
  // Sends the last block and the closing bits; returns the stream length.
  size_t Finish();

 private:
  // Items go in groups of eight behind a flag byte (bit set: match). A block is sent when a new
  // group would begin at or past this offset, so that a whole group always fits.
  static constexpr size_t kBufferSize = 32768;
  static constexpr size_t kBlockCut = kBufferSize - 3 * 8;

  void BeginItem();
  void SendBlock();
  void CountCodeLengthFrequencies();
  void WriteCodeLengthTable(const uint8_t* lengths, int alphabetSize, int countBits,
                            int zeroCountAfter);
  void WriteCharLengths();
  template <typename Emit>
  void ForEachCharLengthSymbol(Emit emit) const;
  void WriteItems(uint32_t itemCount);
  void PutCharCode(int symbol) { bits_.PutBits(charLengths_[symbol], charCodes_[symbol]); }
  void PutTableCode(int symbol) { bits_.PutBits(tableLengths_[symbol], tableCodes_[symbol]); }

  LhaBitWriter bits_;
  LhaCodeBuilder builder_;
  std::vector<uint8_t> buffer_;
  size_t bufferPos_ = 0;
  size_t flagPos_ = 0;
  uint8_t flagMask_ = 0;

  // Frequencies have room for the internal nodes of code construction behind the symbols.
  std::array<uint16_t, 2 * kLhaCharAlphabet - 1> charFrequencies_{};
  std::array<uint16_t, 2 * kLhaPositionAlphabet - 1> positionFrequencies_{};
  std::array<uint16_t, 2 * kLhaCodeLengthAlphabet - 1> tableFrequencies_{};
  std::array<uint8_t, kLhaCharAlphabet> charLengths_{};
  std::array<uint16_t, kLhaCharAlphabet> charCodes_{};
  // The code-length code while the character/length lengths are written, then the position code.
  std::array<uint8_t, kLhaCodeLengthAlphabet> tableLengths_{};
  std::array<uint16_t, kLhaCodeLengthAlphabet> tableCodes_{};
};
