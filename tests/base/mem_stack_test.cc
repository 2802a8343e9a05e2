/*
 * Checks an arena that cuts pieces from at most ten chunks taken from the memory manager. Pieces
 * are packed without alignment, and freeing a single one gives nothing back. UsedTotal counts
 * earlier chunks at full size plus the used part of the current one, and the expected sums rest on
 * that.
 */
#include "base/mem_stack.h"

#include <gtest/gtest.h>

#include "base/mem_alloc.h"
#include "support/base/recording_ui.h"

namespace {

TEST(MemStackTest, ZeroBeforeAnyChunkIsNull) {
  MemStack stack;
  EXPECT_EQ(stack.Alloc(0), nullptr);
  EXPECT_EQ(stack.UsedTotal(), 0);
  ASSERT_NE(stack.Alloc(1), nullptr);
  // With a chunk in place, a zero request yields a position instead of null.
  EXPECT_NE(stack.Alloc(0), nullptr);
}

TEST(MemStackTest, PiecesLieBackToBack) {
  MemStack stack;
  auto* first = static_cast<char*>(stack.Alloc(3));
  auto* second = static_cast<char*>(stack.Alloc(5));
  EXPECT_EQ(second - first, 3);
  EXPECT_EQ(stack.UsedTotal(), 8);
  stack.Free(first);
  EXPECT_EQ(stack.UsedTotal(), 8);
}

TEST(MemStackTest, APieceThatDoesNotFitStartsANewChunk) {
  MemStack stack;
  ASSERT_NE(stack.Alloc(1000), nullptr);
  ASSERT_NE(stack.Alloc(65000), nullptr);
  // 1000 + 65000 exceeds 65536, so the first chunk is closed and counts in full, its 64536 unused
  // bytes included.
  EXPECT_EQ(stack.UsedTotal(), 65536 + 65000);
  EXPECT_EQ(stack.GetChunkSize(), 65536);
}

TEST(MemStackTest, LargeRequestsRaiseTheChunkSizeForGood) {
  MemStack stack;
  ASSERT_NE(stack.Alloc(100000), nullptr);
  EXPECT_EQ(stack.GetChunkSize(), 100000);
  ASSERT_NE(stack.Alloc(10), nullptr);
  EXPECT_EQ(stack.UsedTotal(), 100000 + 10);
  stack.ReleaseAll();
  EXPECT_EQ(stack.UsedTotal(), 0);
  EXPECT_EQ(stack.GetChunkSize(), 100000);
  stack.Reset(4096);
  EXPECT_EQ(stack.GetChunkSize(), 4096);
  ASSERT_NE(stack.Alloc(4000), nullptr);
  ASSERT_NE(stack.Alloc(100), nullptr);
  EXPECT_EQ(stack.UsedTotal(), 4096 + 100);
}

TEST(MemStackTest, TheEleventhChunkIsRefusedAndEarlierPiecesStay) {
  RecordingUi ui;
  const int live = g_MemLiveBlocks();
  {
    MemStack stack;
    stack.Reset(1024);
    char* pieces[10];
    for (int i = 0; i < 10; ++i) {
      // A 1024-byte chunk has no room for two pieces of 1000, so each pass opens a new one.
      pieces[i] = static_cast<char*>(stack.Alloc(1000));
      ASSERT_NE(pieces[i], nullptr);
      pieces[i][0] = static_cast<char>('a' + i);
      pieces[i][999] = static_cast<char>('a' + i);
    }
    EXPECT_EQ(g_MemLiveBlocks(), live + 10);
    EXPECT_NE(stack.Alloc(24), nullptr);  // still fits in the tenth chunk
    EXPECT_TRUE(ui.boxes.empty());
    // The tenth chunk is exactly full (1000 + 24 = 1024), so even one byte would need an eleventh.
    EXPECT_EQ(stack.Alloc(1), nullptr);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0], "MemStack : Chunk over flow");
    for (int i = 0; i < 10; ++i) EXPECT_EQ(pieces[i][999], 'a' + i);
    EXPECT_EQ(g_MemLiveBlocks(), live + 10);
  }
  EXPECT_EQ(g_MemLiveBlocks(), live);
}

}  // namespace
