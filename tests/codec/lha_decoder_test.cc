#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/codec_factory.h"
#include "codec/lha_bit_writer.h"
#include "support/base/recording_ui.h"
#include "support/codec/lha_test_support.h"
#include "support/codec/test_data.h"

namespace {

using Bytes = std::vector<uint8_t>;
const char kBadTable[] = "Lha Decode: Bad table";

// Writes hand-made streams field by field.
class StreamBuilder {
 public:
  StreamBuilder() : bytes_(4096, 0) { writer_.Start(bytes_.data()); }
  StreamBuilder& Bits(int count, uint32_t value) {
    writer_.PutBits(count, value);
    return *this;
  }
  // A code sent as a single symbol: a zero count, then the symbol.
  StreamBuilder& Single(int countBits, uint32_t symbol) {
    return Bits(countBits, 0).Bits(countBits, symbol);
  }
  Bytes Finish() {
    writer_.PutBits(7, 0);
    return Bytes(bytes_.begin(), bytes_.begin() + static_cast<long>(writer_.BytesWritten()));
  }

 private:
  Bytes bytes_;
  LhaBitWriter writer_;
};

TEST(LhaDecoderTest, EmptyArgumentsChangeNothing) {
  CodecHandle codec(kCodecLha);
  Bytes stream = {0x00, 0x01, 0x00, 0x00, 0x04, 0x10, 0x00};
  Bytes plain(4, 0xEE);
  CodecBuffers noPacked{plain.data(), 4, stream.data(), 0};
  EXPECT_EQ(codec->Decode(noPacked), 1);
  EXPECT_EQ(noPacked.plainLength, 4u);
  CodecBuffers noPlain{plain.data(), 0, stream.data(), 7};
  EXPECT_EQ(codec->Decode(noPlain), 1);
  EXPECT_EQ(noPlain.plainLength, 0u);
  CodecBuffers nullPacked{plain.data(), 4, nullptr, 7};
  EXPECT_EQ(codec->Decode(nullPacked), 1);
  EXPECT_EQ(nullPacked.plainLength, 4u);
  EXPECT_EQ(plain, Bytes(4, 0xEE));
}

TEST(LhaDecoderTest, ProducesExactlyThePlainLengthAsked) {
  Bytes plain = MakeTestData(TestDataKind::kText, 20000, 7);
  Bytes stream = LhaEncode(plain);
  CodecHandle codec(kCodecLha);
  for (uint32_t asked : {1u, 2u, 3u, 100u, 8192u, 8193u, 19999u}) {
    Bytes out(20000, 0xEE);
    CodecBuffers buffers{out.data(), asked, stream.data(), static_cast<uint32_t>(stream.size())};
    EXPECT_EQ(codec->Decode(buffers), 1);
    EXPECT_EQ(buffers.plainLength, asked);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + asked, plain.begin())) << asked;
    EXPECT_EQ(out[asked], 0xEE) << asked;
  }
}

TEST(LhaDecoderTest, ItemCountZeroStandsFor65536Items) {
  // Every item is the literal 'Z' in zero bits. After the block, the missing bits read as zero:
  // another block of 65,536 items that are all byte 0.
  Bytes stream = StreamBuilder().Bits(16, 0).Single(5, 0).Single(9, 'Z').Single(4, 0).Finish();
  uint32_t produced = 0;
  Bytes out = LhaDecode(stream, 65536 + 10, &produced);
  ASSERT_EQ(produced, 65536u + 10u);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 65536), Bytes(65536, 'Z'));
  EXPECT_EQ(Bytes(out.begin() + 65536, out.end()), Bytes(10, 0));
}

// The bits past the end read as zero, and zeros make whole blocks of byte 0 in a few bits each:
// a stream of a few bytes must not fill a buffer of any size (a compressed ini file may claim a
// plain length of gigabytes).
TEST(LhaDecoderTest, AStreamReadFarPastItsEndEndsTheDecode) {
  Bytes stream = StreamBuilder().Bits(16, 0).Single(5, 0).Single(9, 'Z').Single(4, 0).Finish();
  uint32_t produced = 0;
  Bytes out = LhaDecode(stream, 64u << 20, &produced);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 65536), Bytes(65536, 'Z'));
  EXPECT_GT(produced, 65536u);  // the zeros just past the end still count, as they always did
  EXPECT_LT(produced, 1u << 20);
}

TEST(LhaDecoderTest, MatchesBeforeTheStartReadTheZeroedWindow) {
  // Literal 'Q' (1 bit 0), then a match of 4 (1 bit 1) at distance 3 (position symbol 2, in zero
  // bits, and 1 extra bit 0): two window bytes before the start, then 'Q' and the first copy.
  Bytes stream = StreamBuilder()
                     .Bits(16, 2)
                     .Bits(5, 4)  // code-length code: 4 lengths
                     .Bits(3, 0)
                     .Bits(3, 0)
                     .Bits(3, 1)  // symbol 2 (long zero run): 1 bit '0'
                     .Bits(2, 0)
                     .Bits(3, 1)  // symbol 3 (length 1): 1 bit '1'
                     .Bits(9, 258)
                     .Bits(1, 0)
                     .Bits(9, 'Q' - 20)  // zeros up to 'Q'
                     .Bits(1, 1)         // 'Q': length 1
                     .Bits(1, 0)
                     .Bits(9, 257 - 'Q' - 1 - 20)  // zeros up to symbol 257 (match of 4)
                     .Bits(1, 1)                   // symbol 257: length 1
                     .Single(4, 2)
                     .Bits(1, 0)  // 'Q'
                     .Bits(1, 1)
                     .Bits(1, 0)  // match of 4, distance - 1 = 2
                     .Finish();
  Bytes out = LhaDecode(stream, 5);
  EXPECT_EQ(out, (Bytes{'Q', 0, 0, 'Q', 0}));
}

TEST(LhaDecoderTest, BadTablesShowTheBoxAndEndTheDecode) {
  struct Case {
    const char* name;
    Bytes stream;
  };
  const Case cases[] = {
      {"incomplete character/length code",
       // Every code-length symbol means length 1; one length sent: symbol 0 alone with 1 bit.
       StreamBuilder().Bits(16, 1).Single(5, 3).Bits(9, 1).Single(4, 0).Finish()},
      {"over-subscribed character/length code",
       // Four symbols of length 1 fill the code space twice.
       StreamBuilder().Bits(16, 1).Single(5, 3).Bits(9, 4).Single(4, 0).Finish()},
      {"code length above 16",
       // Code-length code with one length of 17: '111' and then fourteen more bits.
       StreamBuilder().Bits(16, 1).Bits(5, 1).Bits(3, 7).Bits(14, 0x3FFE).Finish()},
      {"code-length count above 19", StreamBuilder().Bits(16, 1).Bits(5, 20).Finish()},
      {"character/length count above 510",
       StreamBuilder().Bits(16, 1).Single(5, 0).Bits(9, 511).Finish()},
      {"position count above 14",
       StreamBuilder().Bits(16, 1).Single(5, 0).Single(9, 'a').Bits(4, 15).Finish()},
      {"zero run past the alphabet",
       // Every code-length symbol is a 9-bit zero run; 20 + 491 zeros pass 510.
       StreamBuilder().Bits(16, 1).Single(5, 2).Bits(9, 510).Bits(9, 491).Finish()},
  };
  for (const Case& c : cases) {
    RecordingUi ui;
    uint32_t produced = 99;
    LhaDecode(c.stream, 100, &produced);
    EXPECT_EQ(produced, 0u) << c.name;
    EXPECT_EQ(ui.boxes, std::vector<std::string>{kBadTable}) << c.name;
  }
}

TEST(LhaDecoderTest, BadTableInALaterBlockKeepsTheBytesBefore) {
  // A first block of three literals, then a block whose code-length count is too large.
  Bytes stream = StreamBuilder()
                     .Bits(16, 3)
                     .Single(5, 0)
                     .Single(9, 'k')
                     .Single(4, 0)
                     .Bits(16, 1)
                     .Bits(5, 31)
                     .Finish();
  RecordingUi ui;
  uint32_t produced = 0;
  Bytes out = LhaDecode(stream, 50, &produced);
  EXPECT_EQ(produced, 3u);
  EXPECT_EQ(out, Bytes(3, 'k'));
  EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST(LhaDecoderTest, AnEmptyPositionCodeIsFineUntilAMatchNeedsIt) {
  // Position lengths sent as three zeros: no position code at all.
  auto withItems = [](uint32_t symbol) {
    return StreamBuilder()
        .Bits(16, 2)
        .Single(5, 0)
        .Single(9, symbol)
        .Bits(4, 3)
        .Bits(9, 0)
        .Finish();
  };
  RecordingUi ui;
  EXPECT_EQ(LhaDecode(withItems('x'), 2), Bytes(2, 'x'));
  EXPECT_TRUE(ui.boxes.empty());
  uint32_t produced = 99;
  LhaDecode(withItems(300), 2, &produced);
  EXPECT_EQ(produced, 0u);
  EXPECT_EQ(ui.boxes, std::vector<std::string>{kBadTable});
}

TEST(LhaDecoderTest, DamagedStreamsStayWithinTheBuffers) {
  Bytes plain = MakeTestData(TestDataKind::kText, 30000, 9);
  Bytes stream = LhaEncode(plain);
  RecordingUi ui;
  // Truncated: the missing bits read as zero; the bytes before the cut still decode.
  for (size_t keep :
       {size_t{1}, size_t{2}, size_t{5}, size_t{40}, stream.size() / 2, stream.size() - 1}) {
    uint32_t produced = 0;
    Bytes out = LhaDecode(Bytes(stream.begin(), stream.begin() + static_cast<long>(keep)), 30000,
                          &produced);
    EXPECT_LE(produced, 30000u);
    if (keep == stream.size() - 1) {
      EXPECT_EQ(out[0], plain[0]);
    }
  }
  // Flipped bits and random bytes: decoded to wrong bytes or ended by a bad table.
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    Bytes damaged = stream;
    damaged[seed * 37 % damaged.size()] ^= static_cast<uint8_t>(1 << (seed % 8));
    uint32_t produced = 0;
    LhaDecode(damaged, 30000, &produced);
    EXPECT_LE(produced, 30000u);
    LhaDecode(MakeTestData(TestDataKind::kRandom, 1 + seed * 13, seed), 65536, &produced);
    EXPECT_LE(produced, 65536u);
  }
}

}  // namespace
