#pragma once
#include <cstdint>
#include <vector>

// Writes raw deflate streams bit by bit, including the constructs a normal compressor never
// emits (reserved symbols, oversized code counts, incomplete codes), to test how decoders
// answer them.
class DeflateStreamBuilder {
 public:
  // `count` bits of `value`, lowest first (header fields, extra bits).
  void Bits(uint32_t value, int count);
  // A Huffman codeword, highest bit first.
  void Code(uint32_t code, int length);

  void StoredBlock(bool final, const std::vector<uint8_t>& bytes);
  void FixedBlockHeader(bool final);
  // Symbols of the fixed code: literal/length 0..287, distance 0..31.
  void FixedLiteral(uint32_t symbol);
  void FixedDistance(uint32_t symbol);

  // A dynamic block header declaring literalLengths.size() literal/length codes and
  // distanceLengths.size() distance codes with these codeword lengths (no completeness checks).
  void DynamicBlockHeader(bool final, const std::vector<uint8_t>& literalLengths,
                          const std::vector<uint8_t>& distanceLengths);
  // Symbols of the code set up by the last DynamicBlockHeader.
  void DynamicLiteral(uint32_t symbol);
  void DynamicDistance(uint32_t symbol);

  // The stream so far, padded with zero bits to a whole byte.
  std::vector<uint8_t> Finish() const;

 private:
  static std::vector<uint32_t> CanonicalCodes(const std::vector<uint8_t>& lengths);

  std::vector<uint8_t> bytes_;
  int bitCount_ = 0;
  std::vector<uint8_t> literalLengths_;
  std::vector<uint8_t> distanceLengths_;
  std::vector<uint32_t> literalCodes_;
  std::vector<uint32_t> distanceCodes_;
};

// Wraps raw deflate data as a zlib stream: header 78 9C, the data, and the Adler-32 of what
// libdeflate decodes the data to, so that libdeflate accepts it whenever it accepts the data.
std::vector<uint8_t> WrapAsZlibStream(const std::vector<uint8_t>& deflate);
