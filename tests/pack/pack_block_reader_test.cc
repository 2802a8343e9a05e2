// One block of a pack entry, read and decoded, with the reason when it cannot be had.
#include "pack/pack_block_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pack/pack_writer.h"
#include "support/base/temp_dir.h"

namespace {

constexpr uint32_t kBody = kPackHeaderSize + kPackIndexEntrySize;  // where a one-entry body starts

TEST(PackBlockReaderTest, PlainLengthOfEachBlock) {
  EXPECT_EQ(PackBlockPlainLength(65536, 0), 65536u);
  EXPECT_EQ(PackBlockPlainLength(65537, 0), 65536u);
  EXPECT_EQ(PackBlockPlainLength(65537, 1), 1u);
  EXPECT_EQ(PackBlockPlainLength(131072, 1), 65536u);
}

TEST(PackBlockReaderTest, EachBlockGivesItsBytesOrItsReason) {
  TempDir dir;
  const std::string raw(kPackBlockSize, 'r');
  // Codec type 0 (store) decodes a packed block to exactly its packed bytes, type 2 (LZO) refuses
  // bytes that are no stream, type 7 names no codec.
  struct Case {
    const char* what;
    int32_t codecType;
    std::string body;  // the blocks, from offset kBody
    uint32_t offset;   // where the block is read
    uint16_t tableValue;
    uint32_t plainLength;
    PackBlockStatus expected;
  };
  const std::vector<Case> cases = {
      {"packed", 0, "abc", kBody, 3, 3, PackBlockStatus::kOk},
      {"raw", 7, raw, kBody, 0, 100, PackBlockStatus::kOk},
      {"beyond a seek", 0, "abc", 0x80000000u, 3, 3, PackBlockStatus::kUnreachable},
      {"cut short", 0, "ab", kBody, 3, 3, PackBlockStatus::kShort},
      {"raw cut short", 0, raw.substr(1), kBody, 0, 65536, PackBlockStatus::kShort},
      {"refused", 2, "\xFF\xFF\xFF", kBody, 3, 3, PackBlockStatus::kRefused},
      {"no codec", 7, "abc", kBody, 3, 3, PackBlockStatus::kNoCodec},
      {"another length", 0, "abc", kBody, 3, 4, PackBlockStatus::kWrongLength},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("p.dat",
              PackWriter::RawImage(kPackMagicData, 1, c.codecType, {{1, kBody, 1}}, c.body));
    PackFile pack;
    ASSERT_EQ(pack.Open("p.dat"), 1);
    std::vector<uint8_t> packed(kPackBlockSize);
    std::vector<uint8_t> plain(kPackBlockSize, 0);
    uint32_t decoded = 0;
    EXPECT_EQ(ReadPackBlock(pack, c.offset, c.tableValue, c.plainLength, packed.data(),
                            plain.data(), &decoded),
              c.expected);
    if (c.expected == PackBlockStatus::kOk) {
      const size_t n = c.tableValue == 0 ? kPackBlockSize : c.plainLength;
      EXPECT_EQ(std::string(plain.begin(), plain.begin() + static_cast<ptrdiff_t>(n)),
                c.body.substr(0, n));
    }
    if (c.expected == PackBlockStatus::kWrongLength) {
      EXPECT_EQ(decoded, 3u);
    }
  }
}

}  // namespace
