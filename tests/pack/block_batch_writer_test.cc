// The batching block writer: blocks reach the file whole and in order, and a short write ends the
// run with what was gathered before it written.
#include "pack/block_batch_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "base/disk_file.h"
#include "support/base/temp_dir.h"
#include "support/platform/fault_env.h"

namespace {

constexpr int32_t kBlock = BlockBatchWriter::kBlockSize;

// Block `index` of a run: bytes that differ from block to block, so that a block out of place
// shows.
std::string BlockBytes(int index, int32_t length) {
  std::string bytes(static_cast<size_t>(length), '\0');
  for (int32_t i = 0; i < length; ++i)
    bytes[i] = static_cast<char>((index * 131 + i * 7 + i / 251) & 0xFF);
  return bytes;
}

// Hands over `count` blocks, the last one `lastLength` bytes long; returns what the file should
// then hold.
std::string SubmitBlocks(BlockBatchWriter& writer, int count, int32_t lastLength) {
  std::string expected;
  for (int index = 0; index < count; ++index) {
    const std::string bytes = BlockBytes(index, index == count - 1 ? lastLength : kBlock);
    uint8_t* buffer = writer.NextBuffer();
    if (buffer == nullptr) return "no buffer";
    bytes.copy(reinterpret_cast<char*>(buffer), bytes.size());
    writer.Submit(static_cast<int32_t>(bytes.size()));
    expected += bytes;
  }
  return expected;
}

class BlockBatchWriterTest : public ::testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(BlockBatchWriterTest, WritesEveryBlockInOrderRunAfterRun) {
  BlockBatchWriter writer;
  for (int count : {1, 3, 4, 5, 8, 9, 40}) {
    for (int32_t lastLength : {kBlock, 1}) {
      SCOPED_TRACE(testing::Message() << count << " " << lastLength);
      DiskFile file;
      ASSERT_EQ(file.Create("out.bin"), 1);
      ASSERT_TRUE(writer.Begin(file));
      const std::string expected = SubmitBlocks(writer, count, lastLength);
      EXPECT_TRUE(writer.Finish());
      file.Close();
      EXPECT_TRUE(dir_.Read("out.bin") == expected);
    }
  }
}

TEST_F(BlockBatchWriterTest, OnlyARunHandsOutRoom) {
  BlockBatchWriter writer;
  EXPECT_EQ(writer.NextBuffer(), nullptr);
  EXPECT_FALSE(writer.Finish());
  DiskFile file;
  ASSERT_EQ(file.Create("out.bin"), 1);
  ASSERT_TRUE(writer.Begin(file));
  EXPECT_FALSE(writer.Begin(file));
  EXPECT_TRUE(writer.Finish());
  EXPECT_EQ(writer.NextBuffer(), nullptr);
}

TEST_F(BlockBatchWriterTest, AShortWriteEndsTheRunAndTheNextRunWritesAgain) {
  // A full disk: the first write comes out short.
  FaultEnv disk;
  disk.failWriteAt = 1;
  ScopedEnv installed(&disk);
  BlockBatchWriter writer;
  DiskFile full;
  ASSERT_EQ(full.Create("full.bin"), 1);
  ASSERT_TRUE(writer.Begin(full));
  // The failure shows once the first batch is written.
  int handedOut = 0;
  for (; handedOut < 100 && writer.NextBuffer() != nullptr; ++handedOut) writer.Submit(kBlock);
  EXPECT_EQ(handedOut, BlockBatchWriter::kBatchSize / kBlock);
  EXPECT_FALSE(writer.Finish());

  DiskFile file;
  ASSERT_EQ(file.Create("out.bin"), 1);
  ASSERT_TRUE(writer.Begin(file));
  const std::string expected = SubmitBlocks(writer, 5, 100);
  EXPECT_TRUE(writer.Finish());
  file.Close();
  EXPECT_TRUE(dir_.Read("out.bin") == expected);
}

}  // namespace
