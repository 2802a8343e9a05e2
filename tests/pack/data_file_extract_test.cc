// SaveToDisk of long entries: every block written in order, and the failures in the middle of an
// entry (a block that cannot be decoded, a write that comes up short) answer 0 and keep what was
// decoded before them.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

#include "base/data_file.h"
#include "base/file_source.h"
#include "base/little_endian.h"
#include "codec/codec_factory.h"
#include "pack/pack_list.h"
#include "pack/pack_writer.h"
#include "support/base/temp_dir.h"
#include "support/pack/merge_packs.h"
#include "support/platform/fault_env.h"

namespace {

constexpr uint32_t kBlock = 65536;

// Blocks that alternate between incompressible and compressible bytes, the last one short.
std::string LongEntry(uint32_t seed, int fullBlocks, uint32_t lastLength) {
  std::string plain;
  for (int block = 0; block < fullBlocks; ++block)
    plain += PlainBytes(seed + block, kBlock, block % 2 == 1);
  return plain + PlainBytes(seed + fullBlocks, lastLength, true);
}

class PackExtractTest : public ::testing::Test {
 protected:
  PackExtractTest() { SelectFileSource(kPackOnly); }

  void WriteAndOpen(PackWriter& writer) {
    list_.reset();
    std::string error;
    ASSERT_EQ(writer.Write("p.dat", &error), 1) << error;
    list_ = std::make_unique<PackList>();
    ASSERT_EQ(list_->OpenPack("p.dat", 0), 1);
  }
  // An entry of `blocks` raw blocks whose block `damaged` is stored as 5 bytes: the store codec
  // decodes it to 5 bytes instead of a whole block, so it cannot be read.
  std::string PackWithDamagedBlock(int blocks, int damaged) {
    std::string table;
    std::string stored;
    std::string plain;
    for (int block = 0; block < blocks; ++block) {
      uint8_t value[2];
      StoreLE16(value, block == damaged ? 5 : 0);
      table.append(reinterpret_cast<char*>(value), 2);
      const std::string bytes = PlainBytes(50 + block, kBlock);
      stored += block == damaged ? bytes.substr(0, 5) : bytes;
      plain += bytes;
    }
    PackWriter writer(kCodecStore);
    writer.AddStored(PackKeyForName("e.bin"), static_cast<uint32_t>(plain.size()), table + stored);
    WriteAndOpen(writer);
    return plain;
  }
  TempDir dir_;
  std::unique_ptr<PackList> list_;
};

TEST_F(PackExtractTest, ExtractsEntryAfterEntryWithEveryCodec) {
  const std::string entries[] = {LongEntry(1, 20, 777), LongEntry(40, 0, 300),
                                 LongEntry(60, 3, kBlock), LongEntry(80, 7, 1)};
  for (CodecType codec : {kCodecStore, kCodecZlib, kCodecLzo, kCodecLha}) {
    if (!CodecHandle(codec)) continue;
    SCOPED_TRACE(codec);
    PackWriter writer(codec);
    for (size_t i = 0; i < std::size(entries); ++i)
      writer.AddBytes("e" + std::to_string(i), entries[i]);
    WriteAndOpen(writer);
    // One DataFile for all entries, as an update unpacks its members.
    DataFile file;
    for (size_t i = 0; i < std::size(entries); ++i) {
      ASSERT_EQ(file.Open(("e" + std::to_string(i)).c_str()), 1);
      ASSERT_EQ(file.SaveToDisk("out.bin"), 1) << i;
      EXPECT_TRUE(dir_.Read("out.bin") == entries[i]) << i;
    }
  }
}

TEST_F(PackExtractTest, ADamagedBlockInTheMiddleKeepsTheBlocksBeforeIt) {
  const std::string plain = PackWithDamagedBlock(9, 6);
  DataFile file;
  ASSERT_EQ(file.Open("e.bin"), 1);
  ASSERT_EQ(file.Seek(70000, 0), 70000);
  EXPECT_EQ(file.SaveToDisk("out.bin"), 0);
  EXPECT_TRUE(dir_.Read("out.bin") == plain.substr(0, 6 * kBlock));
  // The read position and its cached block are as they were.
  char buffer[100];
  ASSERT_EQ(file.Read(buffer, 100), 100);
  EXPECT_EQ(std::string(buffer, 100), plain.substr(70000, 100));
  // The same DataFile extracts again after the failure.
  EXPECT_EQ(file.SaveToDisk("again.bin"), 0);
  EXPECT_TRUE(dir_.Read("again.bin") == plain.substr(0, 6 * kBlock));
}

TEST_F(PackExtractTest, AShortWriteOrAMissingFolderFailsTheExtractionAndTheNextOneSucceeds) {
  // A full disk, once per entry: the next write comes out short.
  FaultEnv disk;
  ScopedEnv installed(&disk);
  const std::string entries[] = {LongEntry(1, 12, 10), LongEntry(30, 0, 10)};
  PackWriter writer(kCodecLzo);
  for (size_t i = 0; i < std::size(entries); ++i)
    writer.AddBytes("e" + std::to_string(i), entries[i]);
  WriteAndOpen(writer);
  DataFile file;
  for (size_t i = 0; i < std::size(entries); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(file.Open(("e" + std::to_string(i)).c_str()), 1);
    disk.failWriteAt = disk.writes + 1;
    EXPECT_EQ(file.SaveToDisk("full.bin"), 0);
    EXPECT_EQ(file.SaveToDisk("missing\\out.bin"), 0);
    ASSERT_EQ(file.SaveToDisk("out.bin"), 1);
    EXPECT_TRUE(dir_.Read("out.bin") == entries[i]);
  }
}

}  // namespace
