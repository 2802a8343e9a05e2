/*
 * Sends data through the LHA encoder and decoder and expects the same bytes back. One test crosses
 * several kinds of data with sizes on both sides of the window and block edges. The others take an
 * input longer than one 65,536-byte block and a block that does not compress. The generators get
 * fixed seeds, so failures repeat.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "codec/codec_factory.h"
#include "support/codec/lha_test_support.h"
#include "support/codec/test_data.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The name appears only in failure messages; make returns the test bytes for a given size.
struct Kind {
  const char* name;
  std::function<Bytes(size_t)> make;
};

TEST(LhaRoundTripTest, BlocksOfEverySizeAndKindComeBackUnchanged) {
  const Kind kinds[] = {
      {"random", [](size_t n) { return MakeTestData(TestDataKind::kRandom, n, 11); }},
      {"compressible", [](size_t n) { return CompressibleBytes(n, 12); }},
      {"text", [](size_t n) { return MakeTestData(TestDataKind::kText, n, 13); }},
      {"zeros", [](size_t n) { return Bytes(n, 0); }},
  };
  // Around the window and block edges: 8,192 window, 8,448 loaded first, 16,384 slide point.
  const size_t sizes[] = {1,    2,    3,    4,     7,     255,   256,   257,   4096,  8191,  8192,
                          8193, 8448, 8449, 16383, 16384, 16385, 24577, 32768, 40000, 65535, 65536};
  for (const Kind& kind : kinds) {
    for (size_t size : sizes) {
      Bytes plain = kind.make(size);
      Bytes stream = LhaEncode(plain);
      uint32_t produced = 0;
      EXPECT_EQ(LhaDecode(stream, static_cast<uint32_t>(size), &produced), plain)
          << kind.name << " " << size;
      EXPECT_EQ(produced, size) << kind.name << " " << size;
    }
  }
}

TEST(LhaRoundTripTest, LongInputSlidesTheWindowManyTimes) {
  Bytes plain = MakeTestData(TestDataKind::kText, 100000, 5);
  // Repeat an early part far later, so that matches are found after several slides.
  std::copy(plain.begin() + 1000, plain.begin() + 9000, plain.begin() + 90000);
  Bytes stream = LhaEncode(plain);
  // A correct round trip alone would also pass if the encoder stopped finding matches; this bound
  // catches that.
  EXPECT_LT(stream.size(), plain.size() / 2);
  EXPECT_EQ(LhaDecode(stream, 100000), plain);
}

TEST(LhaRoundTripTest, IncompressibleInputGrowsWithinTheReservedRoom) {
  Bytes plain = MakeTestData(TestDataKind::kRandom, 65536, 3);
  Bytes stream = LhaEncode(plain);
  CodecHandle codec(kCodecLha);
  // Makes sure the input really grows, otherwise the upper bound below would prove little. That
  // bound is 65536 + 6553 + 1024 = 73113 bytes, which leaves 7577 bytes for growth.
  EXPECT_GT(stream.size(), plain.size());
  EXPECT_LE(stream.size(), codec->GetMaxPackedSize(65536));
  EXPECT_EQ(LhaDecode(stream, 65536), plain);
}

}  // namespace
