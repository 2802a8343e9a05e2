/*
 * Checks the factory's create and release calls, the room the codecs reserve and the store codec's
 * copying. The factory tests pass a raw pointer by address, since both calls write it back. The
 * other tests hold the codec in a CodecHandle made from the type. Output buffers start as 0xEE or
 * zero, so a write past the reported length shows.
 */
#include <gtest/gtest.h>

#include <vector>

#include "codec/codec_factory.h"

namespace {

constexpr CodecType kAllTypes[] = {kCodecStore, kCodecLha, kCodecLzo, kCodecZlib};

TEST(CodecFactoryTest, KnownTypesMakeACodecAndReleaseClearsThePointer) {
  for (CodecType type : kAllTypes) {
    SCOPED_TRACE(type);
    Codec* codec = nullptr;
    g_CreateCodec(&codec, type);
    ASSERT_NE(codec, nullptr);
    g_ReleaseCodec(&codec, type);
    EXPECT_EQ(codec, nullptr);
    g_ReleaseCodec(&codec, type);  // a second release does nothing
    EXPECT_EQ(codec, nullptr);
  }
}

TEST(CodecFactoryTest, OtherTypesNameNoCodec) {
  int notACodec = 0;
  for (CodecType type : {3, -2, 255, 0x7FFFFFFF, static_cast<CodecType>(0x80000000u)}) {
    SCOPED_TRACE(type);
    // A non-null start makes the clearing visible. The address is only a marker and is never used
    // as a codec.
    auto* codec = reinterpret_cast<Codec*>(&notACodec);
    g_CreateCodec(&codec, type);
    EXPECT_EQ(codec, nullptr);
    // Releasing as an unknown type only clears the pointer; nothing is destroyed.
    codec = reinterpret_cast<Codec*>(&notACodec);
    g_ReleaseCodec(&codec, type);
    EXPECT_EQ(codec, nullptr);
  }
}

TEST(CodecFactoryTest, EveryCodecReservesTheSameRoom) {
  // The expected values follow n + n / 10 + 1024 in 32-bit arithmetic: 10 gives 10 + 1 + 1024 =
  // 1035, and 0xFFFFFFFF wraps around to 429497752.
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0, 1024}, {9, 1033}, {10, 1035}, {65536, 73113}, {0xFFFFFFFFu, 429497752u}};
  for (CodecType type : kAllTypes) {
    CodecHandle codec(type);
    for (auto [n, expected] : cases)
      EXPECT_EQ(codec->GetMaxPackedSize(n), expected) << type << " " << n;
  }
}

TEST(StoreCodecTest, CopiesBytesAndSetsTheOtherLength) {
  CodecHandle codec(kCodecStore);
  std::vector<uint8_t> plain = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  std::vector<uint8_t> packed(16, 0xEE);

  CodecBuffers empty{plain.data(), 0, packed.data(), 999};
  EXPECT_EQ(codec->Encode(empty), 1);
  EXPECT_EQ(empty.packedLength, 0u);
  EXPECT_EQ(packed, std::vector<uint8_t>(16, 0xEE));

  CodecBuffers encode{plain.data(), 11, packed.data(), 0};
  EXPECT_EQ(codec->Encode(encode), 1);
  EXPECT_EQ(encode.packedLength, 11u);
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), packed.begin()));
  EXPECT_EQ(packed[11], 0xEE);

  std::vector<uint8_t> out(16, 0);
  // The packed length of 5 decides how much is copied, not the 65536 passed in, which is more than
  // out can hold.
  CodecBuffers decode{out.data(), 65536, packed.data(), 5};
  EXPECT_EQ(codec->Decode(decode), 1);
  EXPECT_EQ(decode.plainLength, 5u);
  EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
