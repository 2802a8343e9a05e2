#include <gtest/gtest.h>

#include <vector>

#include "codec/codec_factory.h"
#include "support/codec/lha_item_parser.h"
#include "support/codec/lha_test_support.h"
#include "support/codec/test_data.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(LhaEncoderTest, WritesTheExactStreamsOfSmallInputs) {
  struct Case {
    const char* name;
    Bytes plain;
    Bytes stream;
  };
  const Case cases[] = {
      // One block of one item; all three codes are sent as a single symbol, so the literal
      // itself takes no bits; then the 7 closing zero bits complete the last byte.
      {"single byte", {0x41}, {0x00, 0x01, 0x00, 0x00, 0x04, 0x10, 0x00}},
      // A literal and a match of 3 at distance 1: two 1-bit character/length codes sent through
      // a code-length code of two 1-bit symbols (zero runs of 65 and 190 as 9-bit runs).
      {"literal and match",
       {0x41, 0x41, 0x41, 0x41},
       {0x00, 0x02, 0x20, 0x04, 0x30, 0x10, 0xB6, 0x55, 0x40, 0x10}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LhaEncode(c.plain), c.stream) << c.name;
    EXPECT_EQ(LhaDecode(c.stream, static_cast<uint32_t>(c.plain.size())), c.plain) << c.name;
  }
}

TEST(LhaEncoderTest, EmptyOrMissingInputGivesNoStream) {
  CodecHandle codec(kCodecLha);
  Bytes plain = {1, 2, 3};
  Bytes packed(16, 0xEE);
  CodecBuffers empty{plain.data(), 0, packed.data(), 99};
  EXPECT_EQ(codec->Encode(empty), 1);
  EXPECT_EQ(empty.packedLength, 0u);
  CodecBuffers missing{nullptr, 3, packed.data(), 99};
  EXPECT_EQ(codec->Encode(missing), 1);
  EXPECT_EQ(missing.packedLength, 0u);
  EXPECT_EQ(packed, Bytes(16, 0xEE));
}

TEST(LhaEncoderTest, EqualBytesBecomeOneLiteralAndOverlappingMatches) {
  Bytes plain(8192, 0x5A);
  Bytes stream = LhaEncode(plain);
  LhaParse parse = ParseLhaStream(stream, plain.size());
  ASSERT_EQ(parse.error, "");
  ASSERT_EQ(parse.blocks.size(), 1u);
  std::vector<LhaItem> expected = {LhaLiteral(0x5A)};
  expected.insert(expected.end(), 31, LhaMatch(256, 1));
  expected.push_back(LhaMatch(255, 1));
  EXPECT_EQ(parse.blocks[0].items, expected);
  EXPECT_EQ(LhaDecode(stream, 8192), plain);
}

TEST(LhaEncoderTest, LazyMatchingPrefersTheLongerMatchOneByteLater) {
  // At "abcde" the window offers "abc" (3 bytes, far back) and, one byte later, "bcdefgh".
  std::string text = "abcX....bcdefghY....abcdefgh";
  Bytes plain(text.begin(), text.end());
  LhaParse parse = ParseLhaStream(LhaEncode(plain), plain.size());
  ASSERT_EQ(parse.error, "");
  const std::vector<LhaItem>& items = parse.blocks.at(0).items;
  // "abcdefgh" at the end: a literal 'a', then "bcdefgh" (7 bytes at distance 13) instead of
  // "abc" at distance 20.
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(items[items.size() - 2], LhaLiteral('a'));
  EXPECT_EQ(items.back(), LhaMatch(7, 13));
}

TEST(LhaEncoderTest, SendsANewBlockAfter29112Literals) {
  Bytes plain = MatchlessBytes(40000);
  Bytes stream = LhaEncode(plain);
  LhaParse parse = ParseLhaStream(stream, plain.size());
  ASSERT_EQ(parse.error, "");
  ASSERT_EQ(parse.blocks.size(), 2u);
  EXPECT_EQ(parse.blocks[0].items.size(), 29112u);
  EXPECT_EQ(parse.blocks[1].items.size(), 40000u - 29112u);
  for (const LhaBlock& block : parse.blocks) {
    for (const LhaItem& item : block.items) ASSERT_FALSE(item.isMatch);
  }
  // The stream ends on the last byte that holds real bits.
  EXPECT_LT(parse.bitsLeft, 8u);
  EXPECT_EQ(LhaDecode(stream, 40000), plain);
}

TEST(LhaEncoderTest, OutputDependsOnTheInputAlone) {
  Bytes first = MakeTestData(TestDataKind::kText, 30000, 1);
  Bytes second = MakeTestData(TestDataKind::kText, 5000, 2);
  CodecHandle codec(kCodecLha);
  std::vector<Bytes> streams;
  for (const Bytes* plain : {&first, &second}) {
    Bytes source = *plain;
    Bytes packed(codec->GetMaxPackedSize(static_cast<uint32_t>(source.size())));
    CodecBuffers buffers{source.data(), static_cast<uint32_t>(source.size()), packed.data(), 0};
    codec->Encode(buffers);
    packed.resize(buffers.packedLength);
    streams.push_back(packed);
  }
  EXPECT_EQ(streams[0], LhaEncode(first));
  EXPECT_EQ(streams[1], LhaEncode(second));
}

// The stream is a stored format: any change of the encoder's choices changes packs that are
// compared byte by byte. This pins the stream of a block with long matches, a stretch of
// literals with full tables and a window slide.
TEST(LhaEncoderTest, StreamOfAMixedBlockStaysTheSame) {
  Bytes plain = CompressibleBytes(20000, 21);
  Bytes middle = MatchlessBytes(20000);
  Bytes tail = CompressibleBytes(25536, 22);
  plain.insert(plain.end(), middle.begin(), middle.end());
  plain.insert(plain.end(), tail.begin(), tail.end());
  Bytes stream = LhaEncode(plain);
  uint64_t hash = 14695981039346656037u;  // FNV-1a
  for (uint8_t byte : stream) hash = (hash ^ byte) * 1099511628211u;
  EXPECT_EQ(stream.size(), 23322u);
  EXPECT_EQ(hash, 0x094c961a8dfd14ffu);
  EXPECT_EQ(LhaDecode(stream, 65536), plain);
}

}  // namespace
