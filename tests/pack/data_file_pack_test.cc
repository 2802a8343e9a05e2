// Reading pack entries through DataFile: lookup, positions, the block cache and extraction.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/data_file.h"
#include "base/file_source.h"
#include "base/little_endian.h"
#include "base/text_utils.h"
#include "codec/codec_factory.h"
#include "pack/pack_entry_key.h"
#include "pack/pack_list.h"
#include "pack/pack_writer.h"
#include "support/base/temp_dir.h"
#include "support/pack/merge_packs.h"

namespace {

// Packs the values as little-endian 16-bit numbers, the form of the table before an entry's
// blocks: one stored size per block, with 0 for a full block kept raw, since 65536 does not fit in
// 16 bits. Table({0, 10}) gives the bytes 00 00 0A 00.
std::string Table(std::initializer_list<uint16_t> values) {
  std::string table;
  for (uint16_t v : values) {
    uint8_t bytes[2];
    StoreLE16(bytes, v);
    // The explicit length matters: a table holds zero bytes, and an append that stops at a
    // terminator would drop them.
    table.append(reinterpret_cast<char*>(bytes), 2);
  }
  return table;
}

// Three blocks: one that no codec shrinks (stored raw), one with long runs and a short last one.
std::string ThreeBlockEntry() {
  // 131372 bytes in all, so the second block starts at 65536 and the third at 131072; the tests
  // below pick their offsets around these two.
  return PlainBytes(1, 65536) + PlainBytes(2, 65536, true) + PlainBytes(3, 300, true);
}

class PackEntryTest : public ::testing::Test {
 protected:
  // Pack-only lookup makes an Open succeed through the pack in list_ alone, even when a file of
  // that name lies on disk.
  PackEntryTest() { SelectFileSource(kPackOnly); }

  void OpenList() {
    list_ = std::make_unique<PackList>();
    // A failed ASSERT leaves only this helper; the calling test goes on, and its own Open then
    // fails.
    ASSERT_EQ(list_->OpenPack("p.dat", 0), 1);
  }
  // The pack is closed before it is written anew: Windows may keep the name of a removed file
  // that is still open, and then no new file can take it.
  void WriteAndOpen(PackWriter& writer) {
    list_.reset();
    std::string error;
    ASSERT_EQ(writer.Write("p.dat", &error), 1) << error;
    OpenList();
  }
  void PackOne(CodecType codec, const std::string& name, const std::string& plain) {
    PackWriter writer(codec);
    writer.AddBytes(name, plain);
    WriteAndOpen(writer);
  }
  std::string ReadAll(DataFile& file, int32_t chunk) {
    std::string out;
    std::string buffer(static_cast<size_t>(chunk), '\0');
    // Stops at 0 or a negative count, so a failed read looks like the end of the entry; callers
    // notice it by comparing the result with the full contents.
    for (int32_t got; (got = file.Read(buffer.data(), chunk)) > 0;) out.append(buffer.data(), got);
    return out;
  }

  // Members are destroyed in reverse order, so list_ goes before dir_ and the pack is closed by
  // the time its folder is given up.
  TempDir dir_;
  std::unique_ptr<PackList> list_;
};

TEST_F(PackEntryTest, LooksNamesUpWithSlashesAfterTheFirstCharacter) {
  PackWriter writer(kCodecStore);
  // AddKeyed stores the hash as given, which lets one entry have a key with '/' and the other a
  // key with a backslash. Open turns the backslash into '/' before hashing, so it reaches the
  // first and misses the second.
  writer.AddKeyed(PackNameHash("data/x.txt"), "slash", "data/x.txt");
  writer.AddKeyed(PackNameHash("data\\y.txt"), "backslash", "data\\y.txt");
  WriteAndOpen(writer);
  DataFile file;
  ASSERT_EQ(file.Open("Data\\X.txt"), 1);
  EXPECT_EQ(file.PackIndex(), 0);
  EXPECT_EQ(ReadAll(file, 64), "slash");
  EXPECT_EQ(file.Open("\\Data\\X.txt"), 1);
  EXPECT_EQ(file.Open("data\\y.txt"), 0);
  // The failed Open also drops the entry that the same DataFile had open before.
  EXPECT_EQ(file.PackIndex(), -1);
}

// Packs on disk were keyed byte by byte: the second byte of 淺 (9C 5C), 禱 (B6 5C) or 乗 (81 5C)
// became '/' like any backslash. Those keys stay, and such names are found under them.
TEST_F(PackEntryTest, NamesOfCharactersEndingInABackslashByteKeepTheirKeys) {
  // The last name is split into two literals because a hex escape takes every hex digit that
  // follows: "\x5CB" would be read as one escape.
  const struct {
    const char* name;
    uint32_t key;
  } cases[] = {
      {"\x9C\x5C\\\xB6\x5C.txt", 0x9CB57D3Eu},
      {"Data\\\x9C\x5C\\A.TXT", 0xC748FA80u},
      {"\\\x81\x5C"
       "B\\C.dat",
       0x93F7B84Fu},
  };
  PackWriter writer(kCodecStore);
  for (const auto& c : cases) {
    EXPECT_EQ(PackKeyForName(c.name), c.key) << c.name;
    // Stored under the written-out key rather than a computed one, so Open below succeeds only if
    // its lookup arrives at that same key.
    writer.AddKeyed(c.key, c.name, c.name);
  }
  WriteAndOpen(writer);
  for (const auto& c : cases) {
    DataFile file;
    ASSERT_EQ(file.Open(c.name), 1) << c.name;
    EXPECT_EQ(ReadAll(file, 64), c.name);
  }
}

TEST_F(PackEntryTest, EmptyEntryCannotBeOpened) {
  PackOne(kCodecStore, "empty.txt", "");
  DataFile file;
  EXPECT_EQ(file.Open("empty.txt"), 0);
  EXPECT_EQ(file.PackIndex(), -1);
  EXPECT_EQ(file.Tell(), -1);
}

TEST_F(PackEntryTest, ReadsTheSameBytesInEveryChunkSizeWithEveryCodec) {
  const std::string plain = ThreeBlockEntry();
  for (CodecType codec : {kCodecStore, kCodecZlib, kCodecLzo, kCodecLha}) {
    if (!CodecHandle(codec)) continue;  // not built yet
    SCOPED_TRACE(codec);
    PackOne(codec, "e.bin", plain);
    // The sizes fall within a block, one byte short of it, exactly on it, one byte over it and
    // beyond the whole entry, where a single read has to join all three blocks and return fewer
    // bytes than asked.
    for (int32_t chunk : {1, 300, 65535, 65536, 65537, 200000}) {
      DataFile file;
      ASSERT_EQ(file.Open("e.bin"), 1);
      EXPECT_EQ(file.Size(), static_cast<int32_t>(plain.size()));
      EXPECT_EQ(ReadAll(file, chunk), plain) << chunk;
      EXPECT_EQ(file.Tell(), static_cast<int32_t>(plain.size()));
    }
  }
}

TEST_F(PackEntryTest, ReadAtTheEndGivesNothingAndKeepsThePosition) {
  PackOne(kCodecStore, "e.bin", "12345");
  DataFile file;
  ASSERT_EQ(file.Open("e.bin"), 1);
  char buffer[8];
  EXPECT_EQ(file.Read(buffer, 8), 5);
  EXPECT_EQ(file.Read(buffer, 8), 0);
  EXPECT_EQ(file.Tell(), 5);
}

TEST_F(PackEntryTest, ReadAcrossABlockBoundaryUsesTheCacheThenTheNextBlock) {
  const std::string plain = ThreeBlockEntry();
  PackOne(kCodecStore, "e.bin", plain);
  DataFile file;
  ASSERT_EQ(file.Open("e.bin"), 1);
  // 36 bytes are left in the first block here, so the read of 100 takes the other 64 from the
  // second and ends at 65600.
  ASSERT_EQ(file.Seek(65500, 0), 65500);
  char buffer[100];
  ASSERT_EQ(file.Read(buffer, 100), 100);
  EXPECT_EQ(std::string(buffer, 100), plain.substr(65500, 100));
  EXPECT_EQ(file.Tell(), 65600);
  ASSERT_EQ(file.Read(buffer, 10), 10);
  EXPECT_EQ(std::string(buffer, 10), plain.substr(65600, 10));
}

TEST_F(PackEntryTest, SeekClampsAndReloadsTheBlockAtThePosition) {
  const std::string plain = ThreeBlockEntry();
  PackOne(kCodecStore, "e.bin", plain);
  DataFile file;
  ASSERT_EQ(file.Open("e.bin"), 1);
  const auto length = static_cast<int32_t>(plain.size());
  // The cases run in sequence on one DataFile, and those with origin 1 count from where the case
  // before stopped: 70000 + 10 gives 70010. An origin such as 7 leaves the position alone, and
  // -200000 from the end at 131372 is clamped to 0.
  struct Case {
    int32_t offset;
    int origin;
    int32_t expected;
  } cases[] = {
      {0, 2, length},    {-5, 0, 0},      {70000, 0, 70000},
      {10, 1, 70010},    {3, 7, 70010},   {-10, 2, length - 10},
      {1, 2, length},    {-200000, 1, 0}, {131072, 0, 131072},
      {65536, 0, 65536},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << "," << c.origin);
    ASSERT_EQ(file.Seek(c.offset, c.origin), c.expected);
    char buffer[4] = {};
    const int32_t got = file.Read(buffer, 4);
    // At the end of the entry got is 0 and substr at the full length is an empty string, so both
    // sides are empty.
    EXPECT_EQ(std::string(buffer, got), plain.substr(c.expected, 4));
    // Takes back what the read advanced, so that the next relative seek starts from c.expected.
    file.Seek(-got, 1);
  }
}

TEST_F(PackEntryTest, SaveToDiskWritesTheDecodedEntryAndKeepsTheReadPosition) {
  const std::string plain = ThreeBlockEntry();
  for (CodecType codec : {kCodecStore, kCodecZlib, kCodecLzo, kCodecLha}) {
    if (!CodecHandle(codec)) continue;
    SCOPED_TRACE(codec);
    PackOne(codec, "Data\\E.bin", plain);
    DataFile file;
    ASSERT_EQ(file.Open("data\\e.bin"), 1);
    ASSERT_EQ(file.Seek(100, 0), 100);
    ASSERT_EQ(file.SaveToDisk("out.bin"), 1);
    EXPECT_EQ(dir_.Read("out.bin"), plain);
    char buffer[10];
    ASSERT_EQ(file.Read(buffer, 10), 10);
    EXPECT_EQ(std::string(buffer, 10), plain.substr(100, 10));
  }
  DataFile diskFile;
  // From here out.bin, left by the loop above, is opened as a plain disk file. SaveToDisk then
  // answers 1 without writing anything. The fixture's constructor selects packs again for the next
  // test.
  SelectFileSource(kDiskOnly);
  ASSERT_EQ(diskFile.Open("out.bin"), 1);
  EXPECT_EQ(diskFile.SaveToDisk("never.bin"), 1);
  EXPECT_FALSE(dir_.Exists("never.bin"));
}

TEST_F(PackEntryTest, DamagedStoredFormsFailCleanly) {
  const std::string raw = PlainBytes(4, 65536);
  // Open rejects only a table too short for the entry's length: three blocks need 6 bytes and the
  // first case has 2. The other faults sit in the second block and show when it is loaded. With
  // codec 99 the raw first block needs no codec, while the nonzero size 10 asks for one.
  struct Case {
    const char* what;
    CodecType codec;
    uint32_t length;
    std::string stored;
    bool opens;
  } cases[] = {
      {"table cut short", kCodecStore, 3 * 65536, Table({0}), false},
      {"raw block cut short", kCodecStore, 65536 + 10, Table({0, 10}) + raw.substr(0, 1000), true},
      {"table value past the end", kCodecStore, 65536 + 10, Table({0, 60000}) + raw + "0123456789",
       true},
      {"last block decodes short", kCodecStore, 65536 + 10, Table({0, 5}) + raw + "01234", true},
      {"no codec for a packed block", 99, 65536 + 10, Table({0, 10}) + raw + "0123456789", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list_.reset();
    PackWriter writer(c.codec);
    writer.AddStored(PackKeyForName("e.bin"), c.length, c.stored);
    WriteAndOpen(writer);
    DataFile file;
    ASSERT_EQ(file.Open("e.bin"), c.opens ? 1 : 0);
    if (!c.opens) continue;
    std::string buffer(c.length, '\0');
    // The read spans both blocks and answers 0, not the count of the bytes before the fault, and
    // the position does not move.
    EXPECT_EQ(file.Read(buffer.data(), static_cast<int32_t>(c.length)), 0);
    EXPECT_EQ(file.Tell(), 0);
    // The target lies in the block that cannot be loaded, so the position stays at 0, which the
    // read from the start below relies on.
    EXPECT_EQ(file.Seek(65536 + 2, 0), 0);
    EXPECT_EQ(file.SaveToDisk("out.bin"), 0);
    // The first block is whole and still reads.
    if (c.stored.size() >= 4 + raw.size()) {
      // Reached when the 4 table bytes and all 65536 raw bytes are stored, which leaves out the
      // case with 1000 raw bytes.
      ASSERT_EQ(file.Read(buffer.data(), 65536), 65536);
      EXPECT_EQ(buffer.substr(0, 65536), raw);
    }
  }
}

TEST_F(PackEntryTest, EntryOfADestroyedListReadsNothing) {
  PackOne(kCodecStore, "e.bin", "12345");
  DataFile file;
  ASSERT_EQ(file.Open("e.bin"), 1);
  // The DataFile outlives the list it was opened from; its reads and extraction must then answer 0
  // instead of reaching into the destroyed list.
  list_.reset();
  char buffer[5];
  EXPECT_EQ(file.Read(buffer, 5), 0);
  EXPECT_EQ(file.SaveToDisk("out.bin"), 0);
}

}  // namespace
