// The zlib codec's strict scan on long streams: blocks before the final one are walked symbol
// by symbol, mostly on the fast path that reads whole words, and long codewords go through
// subtables. The codec must still answer exactly as uncompress does.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "codec/codec_factory.h"
#include "codec/huffman_code_shape.h"
#include "support/codec/deflate_stream_builder.h"
#include "support/codec/test_data.h"
#include "support/codec/zlib_reference.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Bytes of a steeply falling distribution, so that deflate's literal code has codewords of up
// to 15 bits; nearly every symbol is a literal, so a block ends every 16,383 symbols.
Bytes SkewedBytes(size_t size) {
  Bytes random = MakeTestData(TestDataKind::kRandom, size * 4, 7);
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) {
    uint32_t value = random[4 * i] | (random[4 * i + 1] << 8) | (random[4 * i + 2] << 16) |
                     (static_cast<uint32_t>(random[4 * i + 3]) << 24);
    // The number of trailing one bits: 0 half of the time, 1 a quarter, and so on.
    auto rank = static_cast<uint32_t>(std::countr_one(value >> 2));
    bytes[i] = static_cast<uint8_t>(rank * 4 + (value & 3));
  }
  return bytes;
}

class ZlibStrictScanTest : public ZlibReferenceTest {};

TEST_F(ZlibStrictScanTest, StreamsOfManyBlocksAndTheirDamagedCopies) {
  Bytes text = MakeTestData(TestDataKind::kText, 30000, 3);
  Bytes mixed = SkewedBytes(40000);
  mixed.insert(mixed.end(), text.begin(), text.begin() + 25536);
  for (const Bytes& plain : {SkewedBytes(kCodecBlockSize), mixed}) {
    Bytes packed = ZlibCompress(plain);
    ASSERT_LE(packed.size(), kCodecBlockSize);
    ZlibAnswer answer = DecodeWithCodec(codec.get(), packed, 0);
    EXPECT_EQ(answer.result, 1);
    EXPECT_TRUE(answer.plain == plain);
    // One bit changed at a time, all over the stream: most changes break a codeword in a block
    // that the scan walks.
    for (size_t at = 2; at + 4 < packed.size(); at += packed.size() / 97) {
      for (uint8_t mask : {0x01, 0x10, 0x80}) {
        SCOPED_TRACE(testing::Message() << "byte " << at << " mask " << int{mask});
        Bytes damaged = packed;
        damaged[at] ^= mask;
        ExpectSameAsUncompress(damaged);
      }
    }
  }
}

// A literal/length code in which every byte has a codeword: literals 0..253 of 8 bits, 254,
// 255, end of block and length 3 (257) of 9 bits.
std::vector<uint8_t> EightBitLiteralCode() {
  std::vector<uint8_t> lengths(258, 8);
  for (uint32_t symbol = 254; symbol < 258; ++symbol) lengths[symbol] = 9;
  return lengths;
}

struct LongBlock {
  const char* name;
  // Written after a few thousand literals and matches of the block before the final one.
  void (*tail)(DeflateStreamBuilder& b);
  int uncompressResult;
};

// The constructs that only libdeflate accepts, deep inside a long block that is not the last.
TEST_F(ZlibStrictScanTest, RefusedConstructsFarIntoAWalkedBlock) {
  const LongBlock blocks[] = {
      {"one-codeword distance code, its codeword",
       [](DeflateStreamBuilder& b) {
         b.DynamicLiteral(257);
         b.Code(0, 1);
       },
       1},
      {"one-codeword distance code, the unused codeword",
       [](DeflateStreamBuilder& b) {
         b.DynamicLiteral(257);
         b.Code(1, 1);
       },
       0},
  };
  for (const LongBlock& block : blocks) {
    SCOPED_TRACE(block.name);
    DeflateStreamBuilder b;
    b.DynamicBlockHeader(false, EightBitLiteralCode(), {1});
    for (uint32_t i = 0; i < 5000; ++i) {
      b.DynamicLiteral((i * 37) % 256);
      if (i % 50 == 49) {
        b.DynamicLiteral(257);
        b.Code(0, 1);
      }
    }
    block.tail(b);
    for (uint32_t i = 0; i < 20; ++i) b.DynamicLiteral(i);
    b.DynamicLiteral(256);
    b.FixedBlockHeader(true);
    b.FixedLiteral('z');
    b.FixedLiteral(256);
    Bytes packed = WrapAsZlibStream(b.Finish());
    ASSERT_EQ(DecodeWithUncompress(packed).result, block.uncompressResult);
    EXPECT_TRUE(LibdeflateAccepts(packed));
    ExpectSameAsUncompress(packed);
  }

  for (uint32_t reserved : {286u, 287u}) {
    SCOPED_TRACE(reserved);
    DeflateStreamBuilder b;
    b.FixedBlockHeader(false);
    for (uint32_t i = 0; i < 4000; ++i) b.FixedLiteral((i * 11) % 256);
    b.FixedLiteral(reserved);
    b.FixedDistance(0);
    b.FixedLiteral(256);
    b.FixedBlockHeader(true);
    b.FixedLiteral(256);
    Bytes packed = WrapAsZlibStream(b.Finish());
    ASSERT_EQ(DecodeWithUncompress(packed).result, 0);
    EXPECT_TRUE(LibdeflateAccepts(packed));
    ExpectSameAsUncompress(packed);
  }
}

struct ShapeCase {
  const char* name;
  std::vector<uint8_t> lengths;
  HuffmanCodeShape::Shape shape;
  uint32_t usedSymbols;
  uint32_t maxLength;
};

TEST(HuffmanCodeShapeTest, ShapeFromCodewordLengths) {
  using Shape = HuffmanCodeShape::Shape;
  std::vector<uint8_t> deep(16, 0);
  for (uint32_t i = 0; i < 15; ++i) deep[i] = static_cast<uint8_t>(i + 1);
  deep[15] = 15;
  const ShapeCase cases[] = {
      {"empty", {0, 0, 0}, Shape::kIncomplete, 0, 0},
      {"one 1-bit codeword", {0, 1, 0}, Shape::kIncomplete, 1, 1},
      {"two 1-bit codewords", {1, 1}, Shape::kComplete, 2, 1},
      {"1, 2, 2", {1, 2, 2}, Shape::kComplete, 3, 2},
      {"1, 2", {1, 2}, Shape::kIncomplete, 2, 2},
      {"three 1-bit codewords", {1, 1, 1}, Shape::kOversubscribed, 0, 0},
      {"lengths 1 to 15 and 15", deep, Shape::kComplete, 16, 15},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    HuffmanCodeShape shape =
        HuffmanCodeShape::Measure(c.lengths.data(), static_cast<uint32_t>(c.lengths.size()));
    EXPECT_EQ(shape.shape, c.shape);
    if (c.shape == Shape::kOversubscribed) continue;
    EXPECT_EQ(shape.usedSymbols, c.usedSymbols);
    EXPECT_EQ(shape.maxLength, c.maxLength);
  }
}

}  // namespace
