/*
 * Checks a buffer that owns one allocation from the memory manager: Resize obtains it, and Release
 * or the destructor gives it up. A failed Resize drops the old block as well, so its earlier data
 * is gone once null comes back. The fills work on the current size and write whole values only.
 */
#include "base/mem_block.h"

#include <gtest/gtest.h>

#include "base/mem_alloc.h"
#include "support/base/recording_ui.h"

namespace {

TEST(MemBlockTest, ResizeToTheSameSizeKeepsTheBlock) {
  MemBlock block;
  EXPECT_EQ(block.Data(), nullptr);
  uint8_t* first = block.Resize(65536);
  ASSERT_NE(first, nullptr);
  first[65535] = 0x5A;
  // The same size must give the same pointer with its contents, which the marked last byte shows.
  EXPECT_EQ(block.Resize(65536), first);
  EXPECT_EQ(first[65535], 0x5A);
  uint8_t* second = block.Resize(100);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(block.Size(), 100);
  block.Release();
  EXPECT_EQ(block.Data(), nullptr);
  EXPECT_EQ(block.Size(), 0);
}

TEST(MemBlockTest, BlocksReturnToTheMemoryManager) {
  const int live = g_MemLiveBlocks();
  {
    MemBlock block;
    block.Resize(10);
    block.Resize(20);
    EXPECT_EQ(g_MemLiveBlocks(), live + 1);
  }
  EXPECT_EQ(g_MemLiveBlocks(), live);
}

TEST(MemBlockTest, FailedResizeLeavesTheBlockEmpty) {
  RecordingUi ui;
  MemBlock block;
  block.Resize(16);
  EXPECT_EQ(block.Resize(-1), nullptr);
  EXPECT_EQ(block.Data(), nullptr);
  EXPECT_EQ(block.Size(), 0);
  EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST(MemBlockTest, FillsCoverWholeValuesInLittleEndianOrder) {
  MemBlock block;
  uint8_t* bytes = block.Resize(7);
  block.FillBytes(0xEE);
  // Seven bytes hold three 16-bit values, so byte 6 keeps its 0xEE.
  block.FillWords16(0x1234);
  EXPECT_EQ(bytes[0], 0x34);
  EXPECT_EQ(bytes[1], 0x12);
  EXPECT_EQ(bytes[5], 0x12);
  EXPECT_EQ(bytes[6], 0xEE);
  block.FillWords32(0xA1B2C3D4);
  EXPECT_EQ(bytes[0], 0xD4);
  EXPECT_EQ(bytes[3], 0xA1);
  EXPECT_EQ(bytes[4], 0x34);  // beyond the one whole 32-bit value
  block.Zero();
  for (int i = 0; i < 7; ++i) EXPECT_EQ(bytes[i], 0);

  MemBlock empty;  // fills on an empty block do nothing
  empty.Zero();
  empty.FillWords32(1);
}

}  // namespace
