/*
 * Pins down the bytes PackWriter produces, the keys it derives from names and the input it
 * refuses. Expected images are put together by hand from little-endian fields, so an error shared
 * by writer and reader cannot hide. The image starts with an 8-byte magic, an entry count and a
 * codec type, followed by index entries of key, offset and plain length, and then the entry data.
 * Write reports 0 and an error text on refusal and leaves no file behind.
 */
#include "pack/pack_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "base/paths.h"
#include "base/text_utils.h"
#include "codec/codec_factory.h"
#include "support/base/temp_dir.h"
#include "support/pack/merge_packs.h"

namespace {

// Low byte first whatever the host's byte order: 0x0103 gives 03 01. The braces make a string of
// exactly two chars, zero bytes included.
std::string LE16(uint16_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
std::string LE32(uint32_t v) {
  return LE16(static_cast<uint16_t>(v)) + LE16(static_cast<uint16_t>(v >> 16));
}

TEST(PackKeyTest, MatchesKnownVectors) {
  TempDir dir;
  EXPECT_EQ(PackKeyForName(""), 0x7AE8D31Fu);
  EXPECT_EQ(PackKeyForName("abc"), 0x8511AB55u);
  EXPECT_EQ(PackKeyForName("ABC"), 0x8511AB55u);
  // A capital right after a GBK lead byte stays a capital.
  EXPECT_EQ(PackKeyForName("\xD6\xD0"
                           "A"),
            0xFAEBA73Du);
  // The literals are split because A and a are hex digits and would otherwise be read as part of
  // the \xD0 escape. The byte before the letter is 0xD0, the second of the pair, and that is
  // enough to keep the letter's case.
  EXPECT_NE(PackKeyForName("\xD6\xD0"
                           "A"),
            PackKeyForName("\xD6\xD0"
                           "a"));
}

TEST(PackKeyTest, FollowsTheLookupsSeparatorAndFolderRules) {
  TempDir dir;
  EXPECT_EQ(PackKeyForName("Data\\Map.TXT"), PackKeyForName("data/map.txt"));
  // A leading backslash is dropped by the entry name and never becomes '/'.
  EXPECT_EQ(PackKeyForName("\\Data\\A.txt"), PackKeyForName("data/a.txt"));
  // The work folder goes in front as it is stored, with its backslash.
  ChangeWorkFolder("Sub");
  // PackNameHash gets the finished text here: folder in small letters, backslash kept.
  EXPECT_EQ(PackKeyForName("a.txt"), PackNameHash("sub\\a.txt"));
  ChangeWorkFolder("");
}

TEST(PackWriterTest, WritesTheHandCheckedLayout) {
  TempDir dir;
  PackWriter writer(0, kPackMagicUpdate);
  // Added in descending key order on purpose: index and data must both come out in ascending
  // order.
  writer.AddKeyed(0x20, "world!", "second");
  writer.AddKeyed(0x10, "hello", "first");
  std::string error;
  ASSERT_EQ(writer.Write("p.dat", &error), 1) << error;
  // The data begins at 40. "hello" takes 2 bytes of block length and 5 of text, so the second
  // entry begins at 47. The index holds the plain lengths 5 and 6 without those 2 bytes.
  const uint32_t first = 16 + 2 * 12;
  const std::string expected = std::string("UpdatePK") + LE32(2) + LE32(0) +  //
                               LE32(0x10) + LE32(first) + LE32(5) +           //
                               LE32(0x20) + LE32(first + 7) + LE32(6) +       //
                               LE16(5) + "hello" + LE16(6) + "world!";
  EXPECT_EQ(dir.Read("p.dat"), expected);
}

TEST(PackWriterTest, StoresFullBlocksThatDoNotShrinkRaw) {
  TempDir dir;
  PackWriter writer(0);
  // One full block of 65,536 bytes and a last block of 3. The y at the start of the second block
  // makes a shifted or repeated block visible.
  std::string plain(65536 + 3, 'x');
  plain[65536] = 'y';
  writer.AddKeyed(1, plain, "big");
  std::string error;
  const std::string image = writer.Build(&error);
  ASSERT_FALSE(image.empty()) << error;
  // Skips the header and one index entry, 16 + 12. The block lengths come first, all together,
  // then the blocks. A full block's 65,536 does not fit in 16 bits, so length 0 marks one stored
  // raw.
  const std::string stored = image.substr(28);
  EXPECT_EQ(stored.substr(0, 4), LE16(0) + LE16(3));
  EXPECT_EQ(stored.substr(4), plain);
}

TEST(PackWriterTest, RefusesWhatThePackCannotHoldAndNamesTheEntry) {
  TempDir dir;
  struct Case {
    CodecType codec;
    std::string plain;
    const char* cause;
  } cases[] = {
      {77, "short", "names no codec"},
      {0, std::string(kPackMaxEntryLength, 'a'), "64 MiB"},
      // A short last block cannot be stored raw, and random bytes do not shrink.
      {kCodecZlib, PlainBytes(5, 65536 + 65535), "does not fit in 65,535 bytes"},
  };
  for (const Case& c : cases) {
    // The size limit can be tested only where the zlib codec is available.
    if (c.codec == kCodecZlib && !CodecHandle(kCodecZlib)) continue;
    PackWriter writer(c.codec);
    writer.AddBytes("Data\\Bad.bin", c.plain);
    std::string error;
    EXPECT_EQ(writer.Write("bad.dat", &error), 0);
    EXPECT_NE(error.find("Data\\Bad.bin"), std::string::npos) << error;
    EXPECT_NE(error.find(c.cause), std::string::npos) << error;
    EXPECT_FALSE(dir.Exists("bad.dat"));
  }
}

TEST(PackWriterTest, RefusesTwoNamesWithOneKey) {
  TempDir dir;
  PackWriter writer(0);
  // The two spellings fold to one key. A reader lets the later of two equal keys win, so writing
  // both would make the first entry unreachable.
  writer.AddBytes("Data\\A.txt", "1");
  writer.AddBytes("data/a.txt", "2");
  std::string error;
  EXPECT_EQ(writer.Write("dup.dat", &error), 0);
  EXPECT_NE(error.find("same key"), std::string::npos) << error;
}

TEST(PackWriterTest, RawImageKeepsHandMadeIndexValues) {
  // The count of 9 does not match the single entry and the offset lies far outside the image; both
  // must reach the bytes unchanged, as the tests of damaged packs depend on it.
  const std::string image =
      PackWriter::RawImage(kPackMagicData, 9, -1, {{1, 0xFFFFFFF0u, 7}}, "tail");
  EXPECT_EQ(image, std::string("DATAPACK") + LE32(9) + LE32(0xFFFFFFFFu) + LE32(1) +
                       LE32(0xFFFFFFF0u) + LE32(7) + "tail");
}

}  // namespace
