/*
 * Writes pack images to a temporary folder and checks how PackFile opens them, looks up names and
 * keys, and reads and decodes bytes. RawImage supplies hand-made headers and indexes that
 * PackWriter's normal path would not produce, while the last test runs a real pack from lookup
 * through seek, read and decode. Open must succeed before lookups can find anything, and a failed
 * Open leaves the object closed even if a pack was open before.
 */
#include "pack/pack_file.h"

#include <gtest/gtest.h>

#include <string>

#include "base/mem_alloc.h"
#include "codec/codec_factory.h"
#include "pack/pack_writer.h"
#include "support/base/temp_dir.h"

namespace {

class PackFileTest : public ::testing::Test {
 protected:
  TempDir dir_;
  PackFile pack_;
};

TEST_F(PackFileTest, EmptyPackOpensAndFindsNothing) {
  dir_.Write("empty.dat", PackWriter::RawImage(kPackMagicUpdate, 0, 0, {}, ""));
  ASSERT_EQ(pack_.Open("empty.dat"), 1);
  // Odd starting values show that a failed lookup leaves both outputs untouched.
  uint32_t offset = 7;
  uint32_t length = 9;
  EXPECT_EQ(pack_.Find("a.txt", &offset, &length), 0);
  EXPECT_EQ(pack_.Find("", &offset, &length), 0);
  EXPECT_EQ(offset, 7u);
  EXPECT_EQ(length, 9u);
}

TEST_F(PackFileTest, AcceptsLengthsBelow64MiBOnly) {
  // Offset 40 is the end of the header and two index entries (16 + 2 * 12). No data follows it, so
  // this also shows that Open does not compare entry ranges with the file size.
  dir_.Write("ok.dat", PackWriter::RawImage(kPackMagicData, 2, 0,
                                            {{1, 40, 5}, {2, 40, kPackMaxEntryLength - 1}}, ""));
  dir_.Write("bad.dat", PackWriter::RawImage(kPackMagicData, 2, 0,
                                             {{1, 40, 5}, {2, 40, kPackMaxEntryLength}}, ""));
  ASSERT_EQ(pack_.Open("ok.dat"), 1);
  PackIndexEntry entry;
  ASSERT_TRUE(pack_.FindKey(2, &entry));
  EXPECT_EQ(entry.length, 67108863u);
  // The pack from ok.dat is still open here; the refused Open must drop it and its entries too.
  EXPECT_EQ(pack_.Open("bad.dat"), 0);
  EXPECT_FALSE(pack_.IsOpen());
  EXPECT_EQ(pack_.EntryCount(), 0u);
}

TEST_F(PackFileTest, LaterEntryOfADuplicateKeyWins) {
  const uint32_t key = PackKeyForName("a.txt");
  // The repeated key stands on both sides of another entry, so the winner depends on index order
  // and not on the two being neighbours. Offset 200 can come only from the third entry.
  dir_.Write("dup.dat", PackWriter::RawImage(kPackMagicData, 3, 0,
                                             {{key, 100, 1}, {5, 1, 1}, {key, 200, 2}}, ""));
  ASSERT_EQ(pack_.Open("dup.dat"), 1);
  uint32_t offset = 0;
  uint32_t length = 0;
  ASSERT_EQ(pack_.Find("A.TXT", &offset, &length), 1);
  EXPECT_EQ(offset, 200u);
  EXPECT_EQ(length, 2u);
}

TEST_F(PackFileTest, RefusesFilesThatAreNotWholePacks) {
  // 16 bytes of header and two entries of 12 make 40 bytes. The cuts below leave 12, inside the
  // header, and 39, one byte short of the index. A count of 0x40000000 times 12 is 3 * 2^32, which
  // becomes 0 in 32 bits, so the index size has to be worked out in a wider type or bounded first.
  const std::string good = PackWriter::RawImage(kPackMagicData, 2, 0, {{1, 0, 0}, {2, 0, 0}}, "");
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"wrong magic", "DATAPACX" + good.substr(8)},
      {"header cut short", good.substr(0, 12)},
      {"index cut short", good.substr(0, good.size() - 1)},
      {"index far beyond the file",
       PackWriter::RawImage(kPackMagicData, 0x40000000u, 0, {{1, 0, 0}}, "")},
      {"empty file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.Write("p.dat", c.bytes);
    // An index allocated before the refusal must be freed again, so the live block count has to
    // return to its earlier value.
    const int liveBefore = g_MemLiveBlocks();
    EXPECT_EQ(pack_.Open("p.dat"), 0);
    EXPECT_FALSE(pack_.IsOpen());
    EXPECT_EQ(g_MemLiveBlocks(), liveBefore);
  }
  EXPECT_EQ(pack_.Open("missing.dat"), 0);
}

TEST_F(PackFileTest, OpensWithACodecTypeThatNamesNoCodecButDecodesNothing) {
  dir_.Write("odd.dat", PackWriter::RawImage(kPackMagicData, 0, 99, {}, ""));
  ASSERT_EQ(pack_.Open("odd.dat"), 1);
  EXPECT_FALSE(pack_.HasCodec());
  uint8_t plain[4];
  uint8_t packed[4] = {1, 2, 3, 4};
  CodecBuffers record{plain, 4, packed, 4};
  EXPECT_EQ(pack_.Decode(record), 0);
}

TEST_F(PackFileTest, ReadsRawBytesAndDecodesWithThePacksCodec) {
  PackWriter writer(kCodecStore);
  writer.AddBytes("a.txt", "hello");
  std::string error;
  ASSERT_EQ(writer.Write("s.dat", &error), 1) << error;
  ASSERT_EQ(pack_.Open("s.dat"), 1);
  uint32_t offset = 0;
  uint32_t length = 0;
  ASSERT_EQ(pack_.Find("a.txt", &offset, &length), 1);
  // 16 bytes of header plus one index entry of 12. The length found is that of the plain text; the
  // stored entry is 2 bytes longer because its block length comes first, so the seek goes to 30.
  EXPECT_EQ(offset, 28u);
  EXPECT_EQ(length, 5u);
  EXPECT_EQ(pack_.Seek(static_cast<int32_t>(offset) + 2, 0), 30);
  uint8_t packed[5];
  ASSERT_EQ(pack_.Read(packed, 5), 5);
  uint8_t plain[5];
  CodecBuffers record{plain, 5, packed, 5};
  ASSERT_NE(pack_.Decode(record), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(plain), 5), "hello");
  pack_.Close();
  EXPECT_EQ(pack_.Find("a.txt", &offset, &length), 0);
}

}  // namespace
