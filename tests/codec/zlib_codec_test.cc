/*
 * Checks the zlib codec against zlib's own uncompress, which serves as the reference for what must
 * be accepted. Valid streams, streams with changed bytes and streams written bit by bit with
 * DeflateStreamBuilder all go to both decoders, and ExpectSameAsUncompress compares the answers.
 * The two table-driven tests also hold the expected result of uncompress, so a change in the
 * reference shows up as well. The crafted streams must in addition pass libdeflate, which proves
 * that a refusal comes from the codec's own checks. The remaining tests pin lengths: the empty
 * block, the full block, and bytes after the end of a stream.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "codec/codec_factory.h"
#include "support/codec/deflate_stream_builder.h"
#include "support/codec/test_data.h"
#include "support/codec/zlib_reference.h"

namespace {

using Bytes = std::vector<uint8_t>;

class ZlibCodecTest : public ZlibReferenceTest {};

TEST_F(ZlibCodecTest, EmptyBlockIsTheEightByteEmptyStream) {
  Bytes packed(kCodecBlockSize);
  uint8_t plain = 0;
  CodecBuffers buffers{&plain, 0, packed.data(), 12345};
  EXPECT_EQ(codec->Encode(buffers), 1);
  ASSERT_EQ(buffers.packedLength, 8u);
  packed.resize(8);
  // A two-byte zlib header, a final fixed block with nothing but its end code (3 + 7 bits, padded
  // to two bytes), and the Adler-32 value of no data, which is 1, high byte first. The 12345
  // passed in as packedLength plays no part.
  EXPECT_EQ(packed, (Bytes{0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}));

  ZlibAnswer decoded = DecodeWithCodec(codec.get(), packed, 77);
  EXPECT_EQ(decoded.result, 1);
  EXPECT_EQ(decoded.plainLength, 0u);
}

TEST_F(ZlibCodecTest, StreamLongerThanOneBlockIsReportedAsTooLong) {
  Bytes plain = MakeTestData(TestDataKind::kRandom, kCodecBlockSize);
  Bytes packed(kCodecBlockSize);
  CodecBuffers buffers{plain.data(), kCodecBlockSize, packed.data(), 0};
  // Random bytes do not shrink, so the stream does not fit the one-block destination. Encode still
  // answers 1 and sets packedLength to one more than a block: a caller must compare the length as
  // well as the result before it uses the packed bytes.
  EXPECT_EQ(codec->Encode(buffers), 1);
  EXPECT_EQ(buffers.packedLength, kCodecBlockSize + 1);
}

TEST_F(ZlibCodecTest, DecodeFillsExactlyOneBlockAndRefusesMore) {
  ZlibAnswer full = DecodeWithCodec(codec.get(), ZlibCompress(Bytes(kCodecBlockSize, 'x')));
  EXPECT_EQ(full.result, 1);
  EXPECT_EQ(full.plainLength, kCodecBlockSize);
  EXPECT_EQ(full.plain, Bytes(kCodecBlockSize, 'x'));

  // The stream is intact and only one byte too long when unpacked. The codec must refuse it with
  // length 0 and not hand back the first 65,536 bytes as if they were the whole.
  Bytes tooLong = ZlibCompress(Bytes(kCodecBlockSize + 1, 'x'));
  ZlibAnswer refused = DecodeWithCodec(codec.get(), tooLong);
  EXPECT_EQ(refused.result, 0);
  EXPECT_EQ(refused.plainLength, 0u);
  ExpectSameAsUncompress(tooLong);
}

TEST_F(ZlibCodecTest, DecodeIgnoresTheIncomingPlainLength) {
  Bytes plain = MakeTestData(TestDataKind::kText, 100);
  Bytes packed = ZlibCompress(plain);
  for (uint32_t incoming : {0u, 1u, 100u, kCodecBlockSize}) {
    ZlibAnswer decoded = DecodeWithCodec(codec.get(), packed, incoming);
    EXPECT_EQ(decoded.result, 1) << incoming;
    EXPECT_EQ(decoded.plainLength, 100u) << incoming;
    EXPECT_EQ(decoded.plain, plain) << incoming;
  }
}

TEST_F(ZlibCodecTest, BytesAfterACompleteStreamAreIgnored) {
  Bytes plain = MakeTestData(TestDataKind::kText, 5000);
  Bytes packed = ZlibCompress(plain);
  // A single zero, the start of what looks like another zlib stream, and a long run of 0xFF. None
  // may change the answer, whereas the LZO codec refuses even one extra byte.
  for (const Bytes& tail : {Bytes{0}, Bytes{0x78, 0x9C}, Bytes(300, 0xFF)}) {
    Bytes padded = packed;
    padded.insert(padded.end(), tail.begin(), tail.end());
    ZlibAnswer decoded = DecodeWithCodec(codec.get(), padded);
    EXPECT_EQ(decoded.result, 1);
    EXPECT_EQ(decoded.plain, plain);
    ExpectSameAsUncompress(padded);
  }
}

// Each case changes a valid stream of text; uncompress's answer is the expectation, given here
// too so that the reference itself is pinned.
struct StreamChange {
  const char* name;
  std::function<void(Bytes&)> change;
  int expectedResult;
};

TEST_F(ZlibCodecTest, DamagedAndUnusualStreamsGetUncompresssAnswer) {
  const Bytes plain = MakeTestData(TestDataKind::kText, 3000);
  // The two header bytes, read as one big-endian number, must be a multiple of 31. The replaced
  // headers all keep to that, so each is judged by the field it is named after: method 7 is 0x7785
  // = 30597 = 31 * 987. Flipping the lowest bit of the second byte shifts the number by one and
  // breaks just this check.
  const StreamChange changes[] = {
      {"unchanged", [](Bytes&) {}, 1},
      {"empty", [](Bytes& s) { s.clear(); }, 0},
      {"header only", [](Bytes& s) { s.erase(s.begin() + 2, s.end()); }, 0},
      {"last byte cut", [](Bytes& s) { s.pop_back(); }, 0},
      {"check value cut", [](Bytes& s) { s.erase(s.end() - 4, s.end()); }, 0},
      {"cut in the middle", [](Bytes& s) { s.erase(s.begin() + s.size() / 2, s.end()); }, 0},
      {"check value byte changed", [](Bytes& s) { s.back() ^= 0x01; }, 0},
      {"data byte changed", [](Bytes& s) { s[s.size() / 2] ^= 0x10; }, 0},
      {"header check broken", [](Bytes& s) { s[1] ^= 0x01; }, 0},
      {"method 7", [](Bytes& s) { s[0] = 0x77, s[1] = 0x85; }, 0},
      {"window 64 KiB", [](Bytes& s) { s[0] = 0x88, s[1] = 0x98; }, 0},
      {"preset dictionary flag", [](Bytes& s) { s[0] = 0x78, s[1] = 0xBB; }, 0},
      // Both take a smaller window in the header and do not hold distances to it.
      {"window 256 bytes", [](Bytes& s) { s[0] = 0x08, s[1] = 0x1D; }, 1},
      {"level flags 0", [](Bytes& s) { s[0] = 0x78, s[1] = 0x01; }, 1},
      {"level flags 3", [](Bytes& s) { s[0] = 0x78, s[1] = 0xDA; }, 1},
  };
  for (const StreamChange& change : changes) {
    SCOPED_TRACE(change.name);
    // The change edits the stream in place, so each case starts from a fresh one.
    Bytes packed = ZlibCompress(plain);
    change.change(packed);
    EXPECT_EQ(DecodeWithUncompress(packed).result, change.expectedResult);
    ExpectSameAsUncompress(packed);
  }
  // A failed call leaves the codec usable.
  EXPECT_EQ(DecodeWithCodec(codec.get(), ZlibCompress(plain)).plain, plain);
}

// Literal/length code of 'A', end of block and length 3 (1, 2 and 2 bits): complete.
std::vector<uint8_t> SmallLiteralCode(size_t declared) {
  // `declared` must be at least 258, because index 257 is written. Larger values only add symbols
  // of length 0, which raises the declared count and leaves the codewords alone: 'A' is 0, end of
  // block 10, length 3 is 11. The code is complete, as 1/2 + 1/4 + 1/4 = 1.
  std::vector<uint8_t> lengths(declared, 0);
  lengths['A'] = 1;
  lengths[256] = 2;
  lengths[257] = 2;
  return lengths;
}

// "AAAA", then length 3 at distance code `distance` written as `distanceBits`, then the end.
void WriteSmallBody(DeflateStreamBuilder& b, std::function<void()> distance) {
  // The four literals give the match something to copy: distance codes 0 and 1 mean distances 1
  // and 2. A body that decodes gives seven times 'A'.
  for (int i = 0; i < 4; ++i) b.DynamicLiteral('A');
  b.DynamicLiteral(257);
  distance();
  b.DynamicLiteral(256);
}

struct CraftedStream {
  const char* name;
  std::function<void(DeflateStreamBuilder&)> write;
  int uncompressResult;
};

// Streams with the constructs where libdeflate is more lenient than zlib's inflate, and
// neighbours of them that both accept.
TEST_F(ZlibCodecTest, CraftedStreamsGetUncompresssAnswer) {
  const CraftedStream streams[] = {
      {"fixed block with literal/length 286",
       [](DeflateStreamBuilder& b) {
         // The fixed code has codewords for 286 and 287, but deflate gives them no meaning.
         // libdeflate takes them for a length, so a distance must follow or it would lose its
         // place in the bits.
         b.FixedBlockHeader(true);
         for (int i = 0; i < 20; ++i) b.FixedLiteral('a' + i);
         b.FixedLiteral(286);
         b.FixedDistance(0);
         b.FixedLiteral(256);
       },
       0},
      {"fixed block with literal/length 287",
       [](DeflateStreamBuilder& b) {
         b.FixedBlockHeader(true);
         b.FixedLiteral('a');
         b.FixedLiteral(287);
         b.FixedDistance(0);
         b.FixedLiteral(256);
       },
       0},
      {"fixed block with distance code 30",
       [](DeflateStreamBuilder& b) {
         b.FixedBlockHeader(true);
         b.FixedLiteral('a');
         // One literal and 130 matches of length 258 make 33,541 bytes, more than deflate's
         // longest distance of 32,768. Whatever distance a lenient decoder reads from code 30, it
         // stays inside the output, so the code itself is the only ground for refusal.
         for (int i = 0; i < 130; ++i) b.FixedLiteral(285), b.FixedDistance(0);
         b.FixedLiteral(257);
         b.FixedDistance(30);
         b.Bits(0, 13);
         b.FixedLiteral(256);
       },
       0},
      {"literal/length 286 in a block before a valid final block",
       [](DeflateStreamBuilder& b) {
         // The bad symbol sits in a block that is not the last, and the final block is valid, so
         // checking the final block alone would miss it.
         b.FixedBlockHeader(false);
         b.FixedLiteral('a');
         b.FixedLiteral(286);
         b.FixedDistance(0);
         b.FixedLiteral(256);
         b.DynamicBlockHeader(true, SmallLiteralCode(258), {1, 1});
         WriteSmallBody(b, [&b] { b.DynamicDistance(1); });
       },
       0},
      {"287 literal/length codes declared",
       [](DeflateStreamBuilder& b) {
         // The extra symbols have length 0 and are never used. Only the count is wrong: zlib
         // allows at most 286 literal/length codes and 30 distance codes, and the case with
         // exactly those numbers is accepted.
         b.DynamicBlockHeader(true, SmallLiteralCode(287), {1, 1});
         WriteSmallBody(b, [&b] { b.DynamicDistance(0); });
       },
       0},
      {"31 distance codes declared",
       [](DeflateStreamBuilder& b) {
         std::vector<uint8_t> distances(31, 0);
         distances[0] = distances[1] = 1;
         b.DynamicBlockHeader(true, SmallLiteralCode(258), distances);
         WriteSmallBody(b, [&b] { b.DynamicDistance(0); });
       },
       0},
      {"286 and 30 codes declared",
       [](DeflateStreamBuilder& b) {
         std::vector<uint8_t> distances(30, 0);
         distances[0] = distances[1] = 1;
         b.DynamicBlockHeader(true, SmallLiteralCode(286), distances);
         WriteSmallBody(b, [&b] { b.DynamicDistance(0); });
       },
       1},
      {"empty distance code used",
       [](DeflateStreamBuilder& b) {
         b.DynamicBlockHeader(true, SmallLiteralCode(258), {0});
         // No distance codeword exists, so plain zero bits stand in its place. 'A' is the single
         // bit 0, so any of the five not taken as a distance decode as more literals, and the end
         // of block is still found.
         WriteSmallBody(b, [&b] { b.Bits(0, 5); });
       },
       0},
      {"empty distance code unused",
       [](DeflateStreamBuilder& b) {
         b.DynamicBlockHeader(true, SmallLiteralCode(258), {0});
         for (int i = 0; i < 4; ++i) b.DynamicLiteral('A');
         b.DynamicLiteral(256);
       },
       1},
      {"one-codeword distance code, its codeword",
       [](DeflateStreamBuilder& b) {
         b.DynamicBlockHeader(true, SmallLiteralCode(258), {1});
         WriteSmallBody(b, [&b] { b.Code(0, 1); });
       },
       1},
      {"one-codeword distance code, the unused codeword",
       [](DeflateStreamBuilder& b) {
         // One codeword of one bit leaves the code incomplete, which deflate permits for
         // distances. Bit 0 is the codeword and bit 1 belongs to no symbol, so it is written with
         // Code instead of DynamicDistance.
         b.DynamicBlockHeader(true, SmallLiteralCode(258), {1});
         WriteSmallBody(b, [&b] { b.Code(1, 1); });
       },
       0},
      {"unused distance codeword in a block before the final one",
       [](DeflateStreamBuilder& b) {
         b.DynamicBlockHeader(false, SmallLiteralCode(258), {1});
         WriteSmallBody(b, [&b] { b.Code(1, 1); });
         b.FixedBlockHeader(true);
         b.FixedLiteral(256);
       },
       0},
      {"end-of-block-only code, its codeword",
       [](DeflateStreamBuilder& b) {
         // 257 is the smallest count that deflate can declare, and here end of block is its only
         // used symbol. Bit 0 ends the block with no output, a valid stream, while bit 1 is no
         // codeword.
         std::vector<uint8_t> literals(257, 0);
         literals[256] = 1;
         b.DynamicBlockHeader(true, literals, {0});
         b.Code(0, 1);
       },
       1},
      {"end-of-block-only code, the unused codeword",
       [](DeflateStreamBuilder& b) {
         std::vector<uint8_t> literals(257, 0);
         literals[256] = 1;
         b.DynamicBlockHeader(true, literals, {0});
         b.Code(1, 1);
       },
       0},
      {"stored, fixed and dynamic blocks",
       [](DeflateStreamBuilder& b) {
         b.StoredBlock(false, {'s', 't', 'o', 'r', 'e', 'd'});
         b.StoredBlock(false, {});
         b.FixedBlockHeader(false);
         b.FixedLiteral('f');
         // Length code 258 is length 4 and distance code 3 is distance 4, so after "storedf" the
         // match copies "redf". It reaches back through the empty stored block into the first one,
         // so history must carry over block boundaries.
         b.FixedLiteral(258);
         b.FixedDistance(3);
         b.FixedLiteral(256);
         b.DynamicBlockHeader(true, SmallLiteralCode(258), {1, 1});
         WriteSmallBody(b, [&b] { b.DynamicDistance(1); });
       },
       1},
  };
  for (const CraftedStream& crafted : streams) {
    SCOPED_TRACE(crafted.name);
    DeflateStreamBuilder builder;
    crafted.write(builder);
    Bytes packed = WrapAsZlibStream(builder.Finish());
    // The reference is asserted first: if it disagrees with the table, comparing the codec with it
    // would prove nothing.
    ASSERT_EQ(DecodeWithUncompress(packed).result, crafted.uncompressResult);
    // Every crafted stream passes libdeflate: the refusals come from the codec's own checks.
    EXPECT_TRUE(LibdeflateAccepts(packed));
    ExpectSameAsUncompress(packed);
  }
}

}  // namespace
