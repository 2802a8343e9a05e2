/*
 * Builds a pack of two entries in memory, shortens it or alters one byte, writes it to a temporary
 * folder and compares what CheckPackDecodes reports with the expected row. The damage lies behind
 * the header and index, so PackFile still opens the image and the loss shows only when the blocks
 * are decoded. Each DecodeCase row supplies the codec, the damage and the expected answers.
 */
#include "pack/pack_decode_check.h"

#include <gtest/gtest.h>

#include <string>

#include "pack/pack_writer.h"
#include "support/base/temp_dir.h"

namespace {

std::string TwoEntryPack(CodecType codec) {
  PackWriter writer(codec, kPackMagicData);
  writer.AddBytes("a.txt", std::string(100000, 'a'));  // two blocks
  writer.AddBytes("b.txt", "bee");
  std::string error;
  return writer.Build(&error);
}

struct DecodeCase {
  const char* label;
  CodecType codec;
  size_t cut;     // bytes taken off the end
  size_t flipAt;  // from the end, 0 for none: a byte of a packed block made wrong
  bool complete;
  bool packed;
};

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.label; }

class PackDecodeCheckTest : public ::testing::TestWithParam<DecodeCase> {
 protected:
  TempDir dir_;
};

TEST_P(PackDecodeCheckTest, FindsEveryBlockThatCannotBeHad) {
  const DecodeCase& c = GetParam();
  std::string image = TwoEntryPack(c.codec);
  // Build gives an empty string on failure, and the subtraction below would wrap around on an
  // empty image.
  ASSERT_FALSE(image.empty());
  image.resize(image.size() - c.cut);
  // flipAt counts from the end of the already shortened image, so 4 means image[size - 4]. XOR
  // with a nonzero value changes the byte whatever it held.
  if (c.flipAt != 0) image[image.size() - c.flipAt] ^= 0x5A;
  dir_.Write("p.dat", image);
  PackFile pack;
  ASSERT_EQ(pack.Open("p.dat"), 1);
  const PackDecodeResult result = CheckPackDecodes(pack);
  EXPECT_EQ(result.complete, c.complete);
  EXPECT_EQ(result.hasPackedBlock, c.packed);
  if (c.complete) {
    // 100,000 bytes of a.txt plus the 3 of b.txt; the count is left unchecked for a damaged pack.
    EXPECT_EQ(result.plainBytes, 100003u);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PackDecodeCheckTest,
                         // A short last block counts as packed even with the store codec: only the
                         // store codec reads it.
                         ::testing::Values(DecodeCase{"StoreWhole", kCodecStore, 0, 0, true, true},
                                           DecodeCase{"StoreCut", kCodecStore, 10, 0, false, true},
                                           DecodeCase{"ZlibWhole", kCodecZlib, 0, 0, true, true},
                                           DecodeCase{"ZlibCut", kCodecZlib, 1, 0, false, true},
                                           DecodeCase{"ZlibDamaged", kCodecZlib, 0, 4, false, true},
                                           DecodeCase{"LzoWhole", kCodecLzo, 0, 0, true, true}),
                         [](const ::testing::TestParamInfo<DecodeCase>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
