/*
 * Builds a deflate stream in one growing buffer, each call going on at the bit where the last one
 * stopped. Header fields go through Bits and codewords through Code. DynamicBlockHeader also keeps
 * its lengths and codes, so it must come before the dynamic symbol calls. After a fixed or dynamic
 * block's symbols the caller must write end-of-block symbol 256 itself.
 */
#include "support/codec/deflate_stream_builder.h"

#include <libdeflate.h>
#include <zlib.h>

#include <memory>

void DeflateStreamBuilder::Bits(uint32_t value, int count) {
  for (int i = 0; i < count; ++i) {
    if (bitCount_ % 8 == 0) bytes_.push_back(0);
    // Fills each byte from its lowest bit: a final flag of 1, then type 2 in two bits, gives 0x05.
    bytes_.back() = static_cast<uint8_t>(bytes_.back() | (((value >> i) & 1) << (bitCount_ % 8)));
    ++bitCount_;
  }
}

void DeflateStreamBuilder::Code(uint32_t code, int length) {
  for (int i = length - 1; i >= 0; --i) Bits((code >> i) & 1, 1);
}

void DeflateStreamBuilder::StoredBlock(bool final, const std::vector<uint8_t>& bytes) {
  Bits(final ? 1 : 0, 1);
  Bits(0, 2);
  // The length field of a stored block starts on a byte boundary.
  if (bitCount_ % 8 != 0) Bits(0, 8 - bitCount_ % 8);
  Bits(static_cast<uint32_t>(bytes.size()), 16);
  // The complement of the length: 3 bytes give 0x0003, then 0xFFFC. A block holds at most 65535
  // bytes.
  Bits(static_cast<uint32_t>(~bytes.size()) & 0xFFFF, 16);
  for (uint8_t byte : bytes) Bits(byte, 8);
}

void DeflateStreamBuilder::FixedBlockHeader(bool final) {
  Bits(final ? 1 : 0, 1);
  Bits(1, 2);
}

// Symbol 65 becomes 0x71 in 8 bits, 144 becomes 0x190 in 9, and 256 seven zero bits. The reserved
// 286 and 287 get 0xC6 and 0xC7.
void DeflateStreamBuilder::FixedLiteral(uint32_t symbol) {
  if (symbol < 144) {
    Code(0x30 + symbol, 8);
  } else if (symbol < 256) {
    Code(0x190 + symbol - 144, 9);
  } else if (symbol < 280) {
    Code(symbol - 256, 7);
  } else {
    Code(0xC0 + symbol - 280, 8);
  }
}

void DeflateStreamBuilder::FixedDistance(uint32_t symbol) { Code(symbol, 5); }

void DeflateStreamBuilder::DynamicBlockHeader(bool final,
                                              const std::vector<uint8_t>& literalLengths,
                                              const std::vector<uint8_t>& distanceLengths) {
  // A complete precode: code lengths 0..12 take 4 bits, 13..18 take 5 bits. Every length is
  // written by itself, without repeat codes.
  static const uint8_t kPrecodeLengths[19] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4,
                                              4, 4, 4, 5, 5, 5, 5, 5, 5};
  static const int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  Bits(final ? 1 : 0, 1);
  Bits(2, 2);
  // Five bits hold the excess, so there must be 257 to 288 literal lengths and 1 to 32 distance
  // lengths.
  Bits(static_cast<uint32_t>(literalLengths.size() - 257), 5);
  Bits(static_cast<uint32_t>(distanceLengths.size() - 1), 5);
  // All 19 precode lengths are sent, as none is zero.
  Bits(19 - 4, 4);
  for (int symbol : kOrder) Bits(kPrecodeLengths[symbol], 3);
  std::vector<uint8_t> precodeLengths(kPrecodeLengths, kPrecodeLengths + 19);
  std::vector<uint32_t> precode = CanonicalCodes(precodeLengths);
  for (uint8_t length : literalLengths) Code(precode[length], kPrecodeLengths[length]);
  for (uint8_t length : distanceLengths) Code(precode[length], kPrecodeLengths[length]);
  literalLengths_ = literalLengths;
  distanceLengths_ = distanceLengths;
  literalCodes_ = CanonicalCodes(literalLengths);
  distanceCodes_ = CanonicalCodes(distanceLengths);
}

// A symbol whose declared length is 0 writes no bits.
void DeflateStreamBuilder::DynamicLiteral(uint32_t symbol) {
  Code(literalCodes_[symbol], literalLengths_[symbol]);
}

void DeflateStreamBuilder::DynamicDistance(uint32_t symbol) {
  Code(distanceCodes_[symbol], distanceLengths_[symbol]);
}

std::vector<uint8_t> DeflateStreamBuilder::Finish() const { return bytes_; }

// Lengths must be at most 15. Codes of one length run upwards in symbol order.
std::vector<uint32_t> DeflateStreamBuilder::CanonicalCodes(const std::vector<uint8_t>& lengths) {
  uint32_t counts[16] = {};
  for (uint8_t length : lengths) ++counts[length];
  // Unused symbols take no code space; counting them would shift every code.
  counts[0] = 0;
  uint32_t next[16] = {};
  uint32_t code = 0;
  for (int length = 1; length < 16; ++length) {
    // For the precode, 13 codes of length 4 make the first 5-bit code (0 + 13) << 1 = 26, so the
    // six run from 26 to 31.
    code = (code + counts[length - 1]) << 1;
    next[length] = code;
  }
  std::vector<uint32_t> codes(lengths.size(), 0);
  for (size_t symbol = 0; symbol < lengths.size(); ++symbol) {
    if (lengths[symbol] != 0) codes[symbol] = next[lengths[symbol]]++;
  }
  return codes;
}

std::vector<uint8_t> WrapAsZlibStream(const std::vector<uint8_t>& deflate) {
  std::vector<uint8_t> plain(1 << 17);
  size_t produced = 0;
  std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> decompressor(
      libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  // Data that fails to decode, or decodes to more than 131072 bytes, is still wrapped, with the
  // checksum of empty output, which is 1.
  if (libdeflate_deflate_decompress(decompressor.get(), deflate.data(), deflate.size(),
                                    plain.data(), plain.size(), &produced) != LIBDEFLATE_SUCCESS) {
    produced = 0;
  }
  uint32_t check = static_cast<uint32_t>(adler32(1, plain.data(), static_cast<uInt>(produced)));
  std::vector<uint8_t> stream;
  stream.reserve(deflate.size() + 6);
  stream.push_back(0x78);
  stream.push_back(0x9C);
  for (uint8_t byte : deflate) stream.push_back(byte);
  // The checksum goes out highest byte first, unlike the deflate fields.
  for (int shift = 24; shift >= 0; shift -= 8)
    stream.push_back(static_cast<uint8_t>(check >> shift));
  return stream;
}
