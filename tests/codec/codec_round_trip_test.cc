/*
 * Encodes generated blocks with the store, LZO and zlib codecs, decodes them and compares the
 * result with the input. Each parameter tuple picks codec, data kind and size. The packed length
 * that Encode reports steers the rest: it either ends the case early or becomes the input length
 * of Decode.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "codec/codec_factory.h"
#include "support/codec/test_data.h"

namespace {

using RoundTripCase = std::tuple<CodecType, TestDataKind, uint32_t>;

class CodecRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(CodecRoundTripTest, DecodeGivesTheBlockBack) {
  auto [type, kind, size] = GetParam();
  // The size doubles as the seed, so a failing case repeats with the same bytes.
  std::vector<uint8_t> plain = MakeTestData(kind, size, size);
  CodecHandle codec(type);
  ASSERT_TRUE(codec);
  // The zlib encoder is always given one block of room; the others write at most the room
  // GetMaxPackedSize reserves.
  std::vector<uint8_t> packed(std::max(codec->GetMaxPackedSize(size), kCodecBlockSize));
  CodecBuffers encode{plain.data(), size, packed.data(), 0};
  ASSERT_EQ(codec->Encode(encode), 1);
  // Encode returns 1 even when the zlib stream does not fit; only a packed length one above the
  // block size tells, and there is no whole stream to decode.
  if (type == kCodecZlib && encode.packedLength > kCodecBlockSize) {
    EXPECT_EQ(encode.packedLength, kCodecBlockSize + 1);
    EXPECT_EQ(kind, TestDataKind::kRandom) << "only random blocks do not fit";
    return;
  }
  ASSERT_LE(encode.packedLength, packed.size());

  std::vector<uint8_t> decoded(kCodecBlockSize, 0xEE);
  // The incoming plain length is not the block's: LZO and zlib ignore it, the store copies packed.
  CodecBuffers decode{decoded.data(), 7, packed.data(), encode.packedLength};
  ASSERT_EQ(codec->Decode(decode), 1);
  ASSERT_EQ(decode.plainLength, size);
  decoded.resize(size);
  EXPECT_EQ(decoded, plain);
}

std::string CaseName(const ::testing::TestParamInfo<RoundTripCase>& info) {
  auto [type, kind, size] = info.param;
  // Types other than store and LZO are named Zlib, so a codec added to the suite needs its own
  // branch: gtest requires unique case names.
  std::string name = type == kCodecStore ? "Store" : type == kCodecLzo ? "Lzo" : "Zlib";
  return name + TestDataKindName(kind) + std::to_string(size);
}

INSTANTIATE_TEST_SUITE_P(
    BlocksOfAllKinds, CodecRoundTripTest,
    ::testing::Combine(::testing::Values(kCodecStore, kCodecLzo, kCodecZlib),
                       ::testing::Values(TestDataKind::kZeros, TestDataKind::kText,
                                         TestDataKind::kRandom),
                       ::testing::Values(1u, 2u, 13u, 14u, 255u, 4096u, 65535u, 65536u)),
    CaseName);

}  // namespace
