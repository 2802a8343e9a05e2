/*
 * Pins the bytes and return codes of the LZO codec through the handle that the codec factory gives
 * out. Plain bytes go through the fixture's Encode into a packed vector, which a test compares,
 * cuts or lengthens and then hands to Decode, which returns the result code with the plain length
 * the codec wrote back. One stream comes straight from the LZO library because it has to hold more
 * than one block. The memory test stands outside the fixture, since it counts live blocks around a
 * handle of its own.
 */
#include <gtest/gtest.h>
#include <lzo/lzo1x.h>

#include <vector>

#include "base/mem_alloc.h"
#include "codec/codec_factory.h"
#include "support/codec/test_data.h"

namespace {

using Bytes = std::vector<uint8_t>;

class LzoCodecTest : public ::testing::Test {
 protected:
  Bytes Encode(Bytes plain) {
    // The codec's own upper bound sizes the destination, and the later trim to packedLength leaves
    // the exact stream, so tests can compare whole vectors.
    Bytes packed(codec->GetMaxPackedSize(static_cast<uint32_t>(plain.size())));
    CodecBuffers buffers{plain.data(), static_cast<uint32_t>(plain.size()), packed.data(), 0};
    EXPECT_EQ(codec->Encode(buffers), 1);
    packed.resize(buffers.packedLength);
    return packed;
  }

  // The result and plain length of a Decode into a 65,536-byte destination.
  std::pair<int, uint32_t> Decode(Bytes packed, Bytes* plain = nullptr,
                                  uint32_t incomingPlainLength = kCodecBlockSize) {
    Bytes destination(kCodecBlockSize);
    CodecBuffers buffers{destination.data(), incomingPlainLength, packed.data(),
                         static_cast<uint32_t>(packed.size())};
    int result = codec->Decode(buffers);
    if (plain != nullptr)
      plain->assign(destination.begin(), destination.begin() + buffers.plainLength);
    return {result, buffers.plainLength};
  }

  CodecHandle codec{kCodecLzo};
};

TEST_F(LzoCodecTest, EmptyBlockIsTheEndMarkerAlone) {
  Bytes packed = Encode({});
  EXPECT_EQ(packed, (Bytes{0x11, 0x00, 0x00}));
  EXPECT_EQ(Decode(packed, nullptr, 99), std::make_pair(1, 0u));
}

TEST_F(LzoCodecTest, ShortBlocksAreOneLiteralRun) {
  for (size_t size = 1; size <= 13; ++size) {
    SCOPED_TRACE(size);
    Bytes plain = MakeTestData(TestDataKind::kRandom, size, static_cast<uint32_t>(size));
    // The first byte carries the run length as 17 + size: 18 (0x12) for one byte, 30 for thirteen.
    // With the three-byte end marker, n plain bytes pack to n + 4.
    Bytes expected = {static_cast<uint8_t>(17 + size)};
    expected.insert(expected.end(), plain.begin(), plain.end());
    expected.insert(expected.end(), {0x11, 0x00, 0x00});
    Bytes packed = Encode(plain);
    EXPECT_EQ(packed, expected);
    Bytes decoded;
    EXPECT_EQ(Decode(packed, &decoded), std::make_pair(1, static_cast<uint32_t>(size)));
    EXPECT_EQ(decoded, plain);
  }
  EXPECT_EQ(Encode({0x41}), (Bytes{0x12, 0x41, 0x11, 0x00, 0x00}));
}

TEST_F(LzoCodecTest, StreamMustEndExactlyAtTheEndOfThePackedData) {
  Bytes plain = MakeTestData(TestDataKind::kText, 20000);
  Bytes packed = Encode(plain);

  Bytes extra = packed;
  // One byte behind the end marker is enough to fail, so a packed block must be handed over with
  // its exact length, without padding.
  extra.push_back(0);
  EXPECT_EQ(Decode(extra), std::make_pair(0, 0u));

  Bytes cut(packed.begin(), packed.end() - 1);
  EXPECT_EQ(Decode(cut), std::make_pair(0, 0u));

  Bytes damaged = packed;
  damaged[packed.size() / 2] ^= 0xFF;
  damaged.resize(damaged.size() / 2);
  EXPECT_EQ(Decode(damaged), std::make_pair(0, 0u));

  // The codec stays usable and ignores the incoming plain length.
  Bytes decoded;
  EXPECT_EQ(Decode(packed, &decoded, 5), std::make_pair(1, 20000u));
  EXPECT_EQ(decoded, plain);
}

TEST_F(LzoCodecTest, OutputBeyondOneBlockFails) {
  // One byte more than Decode's destination holds. The stream itself is valid, so only its plain
  // length can be the reason for the refusal.
  Bytes plain(kCodecBlockSize + 1, 'z');
  Bytes packed(plain.size() * 2);
  Bytes work(LZO1X_1_MEM_COMPRESS);
  lzo_uint packedLength = 0;
  ASSERT_EQ(lzo_init(), LZO_E_OK);
  ASSERT_EQ(lzo1x_1_compress(plain.data(), plain.size(), packed.data(), &packedLength, work.data()),
            LZO_E_OK);
  packed.resize(packedLength);
  EXPECT_EQ(Decode(packed), std::make_pair(0, 0u));
}

TEST(LzoCodecMemoryTest, WorkMemoryIsTakenOnceAndGivenBackAtRelease) {
  int before = g_MemLiveBlocks();
  {
    CodecHandle codec(kCodecLzo);
    EXPECT_EQ(g_MemLiveBlocks(), before);
    Bytes plain = MakeTestData(TestDataKind::kText, 1000);
    Bytes packed(2000);
    Bytes decoded(kCodecBlockSize);
    CodecBuffers decode{decoded.data(), 0, packed.data(), 3};
    packed[0] = 0x11;
    packed[1] = packed[2] = 0;
    ASSERT_EQ(codec->Decode(decode), 1);
    EXPECT_EQ(g_MemLiveBlocks(), before) << "Decode needs no work memory";

    CodecBuffers encode{plain.data(), 1000, packed.data(), 0};
    ASSERT_EQ(codec->Encode(encode), 1);
    // The first Encode adds one live block and the second reuses it, so the count stays at before
    // + 1 until the handle leaves its scope.
    EXPECT_EQ(g_MemLiveBlocks(), before + 1);
    uint32_t firstLength = encode.packedLength;
    ASSERT_EQ(codec->Encode(encode), 1);
    EXPECT_EQ(g_MemLiveBlocks(), before + 1);
    EXPECT_EQ(encode.packedLength, firstLength);
  }
  EXPECT_EQ(g_MemLiveBlocks(), before);
}

}  // namespace
